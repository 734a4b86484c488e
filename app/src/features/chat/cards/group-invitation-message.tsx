import {
  createGroupSession,
  groupInviteCardEnabled,
  loadGroupInviteText,
  type CardMessageValue,
  type GroupInviteShare,
} from '@lurq/core';
import { useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { copyPendingText } from '../../../ui/clipboard/copy-text';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { CardButton, CardMessageFrame, cardBodyStyle, cardCaptionStyle, cardTitleStyle } from './card-message-frame';
import type { CardMessageChat } from './use-card-message-chat';

type InviteCard = Extract<CardMessageValue, { variant: 'groupInvite' }>;

/**
 * A collaboration group's invitation in its own chat: share (this web view has no share sheet, so the group's
 * title and link go to the clipboard) and copy the link. Picking friends opens the group pages once the app
 * has them.
 */
export function GroupInvitationMessage({ card, chat }: { card: InviteCard; chat: CardMessageChat }) {
  const { t } = useI18n();
  const core = useCore();
  const [running, setRunning] = useState(false);
  const enabled = !running && groupInviteCardEnabled(chat.island, chat.conversationId, card.groupNo, chat.can('text'));
  const pick = chat.hasScreen('/groups/create')
    ? `/groups/create?groupNo=${encodeURIComponent(card.groupNo)}&add=true`
    : null;

  const share = async (kind: GroupInviteShare) => {
    setRunning(true);
    try {
      // the context key holds the API base: a session started here fails once the account or base moves
      const session = createGroupSession(core.httpClient, {
        userNo: () => core.currentUserNo(),
        baseUrl: () => core.currentContextKey(),
      });
      // the copy starts within the press; the group is read again meanwhile and the text follows
      const copied = await copyPendingText(loadGroupInviteText(session.api, card.groupNo, chat.conversationId, kind));
      showToast(t(copied ? 'collaboration.copied' : 'collaboration.error'));
    } catch {
      showToast(t('collaboration.error'));
    } finally {
      setRunning(false);
    }
  };

  return (
    <CardMessageFrame variant={card.variant} instanceId={card.instanceId}>
      <div style={cardCaptionStyle}>{t('collaboration.inviteStep')}</div>
      <div style={cardTitleStyle}>{card.title}</div>
      {card.description ? <div style={cardBodyStyle}>{card.description}</div> : null}
      <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap', marginTop: 4 }}>
        <CardButton
          testId="share"
          primary
          disabled={!enabled}
          label={t('collaboration.share')}
          onPress={() => void share('share')}
        />
        <CardButton
          testId="copy"
          disabled={!enabled}
          label={t('addFriends.copyLink')}
          onPress={() => void share('copy')}
        />
        {pick ? (
          <CardButton
            testId="pick"
            disabled={!enabled}
            label={t('collaboration.addLurqFriends')}
            onPress={() => chat.open(pick)}
          />
        ) : null}
      </div>
    </CardMessageFrame>
  );
}
