import { isCardEmpty, needsCardSetupDot, ownCardView, type ProfileCardView } from '@lurq/core';
import type { MeProfile } from '@lurq/schemas';
import { useCallback } from 'react';
import { useAppServices, useAuthView, useCoreStore } from '../../../app/feature-api/app-services';
import { useAsyncLoad } from '../../../ui/hooks/use-async-load';

export type OwnProfilePage =
  | { status: 'loading' }
  | { status: 'failed'; retry(): void }
  | {
      status: 'ready';
      profile: MeProfile;
      card: ProfileCardView;
      cardEmpty: boolean;
      guideUnseen: boolean;
      /** New tag suggestions, or an empty card whose guide was not seen: the edit button's dot. */
      editDot: boolean;
    };

/** The own profile and card, loaded on mount and on every account change, with a retry for either failing. */
export function useOwnProfile(): OwnProfilePage {
  const { stores } = useAppServices();
  const userNo = useAuthView((s) => s.session?.userNo ?? null);
  const profile = useCoreStore('profile', (s) => s.profile);
  const card = useCoreStore('card', (s) => s.card);
  const guideSeen = useCoreStore('card', (s) => s.guideSeen);
  const load = useAsyncLoad(userNo, async () => {
    void stores.card.getState().ensureGuideSeen();
    await Promise.all([stores.profile.getState().ensureProfile(), stores.card.getState().ensureCard()]);
  });
  const retry = useCallback(() => {
    const profileState = stores.profile.getState();
    if (profileState.error) profileState.retry();
    load.retry();
  }, [stores, load]);

  if (load.status === 'failed') return { status: 'failed', retry };
  if (!profile || !card) return { status: 'loading' };
  return {
    status: 'ready',
    profile,
    card: ownCardView(card),
    cardEmpty: isCardEmpty(card),
    guideUnseen: guideSeen === false,
    editDot: card.newCount > 0 || needsCardSetupDot(guideSeen, card),
  };
}
