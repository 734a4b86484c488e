import { ApiResponseError, callGuestCard } from '@lurq/core';
import type { GuestCard } from '@lurq/schemas';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';
import { useAsyncLoad } from '../../../ui/hooks/use-async-load';

export type GuestCardLoad =
  | { status: 'loading' }
  | { status: 'failed'; textKey: 'card.guest.notFound' | 'card.guest.loadFailed'; retry(): void }
  | { status: 'ready'; guest: GuestCard };

const isNotFound = (error: unknown) =>
  error instanceof ApiResponseError && (error.code === 404 || error.httpStatus === 404);

/** Another user's card, noted in the friend state cache; reloaded on retry and on an account change. */
export function useGuestCard(userNo: string): GuestCardLoad {
  const { core, stores } = useAppServices();
  const account = useAuthView((s) => s.session?.userNo ?? null);
  const load = useAsyncLoad(account ? `${account}|${userNo}` : null, async () => {
    const guest = await callGuestCard(core.httpClient, userNo);
    stores.friendStates.getState().noteUsers([{ userNo: guest.card.userNo, friendState: guest.friendState }]);
    return guest;
  });
  if (load.status === 'done') return { status: 'ready', guest: load.value };
  if (load.status === 'failed') {
    return {
      status: 'failed',
      textKey: isNotFound(load.error) ? 'card.guest.notFound' : 'card.guest.loadFailed',
      retry: load.retry,
    };
  }
  return { status: 'loading' };
}
