import { Fragment, type ComponentType } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { useCoreStore, useSplitPaneChat } from '../feature-api/app-services';
import type { EmbeddedChatProps } from '../feature-api/feature-manifest';
import { useI18n } from '../../ui/i18n/i18n';
import { color } from '../../ui/tokens/color';

/** The right pane: the chat a feature offers for the selected conversation, or the empty state without one. */
export function SplitChatPane() {
  const { t } = useI18n();
  const EmbeddedChat = useSplitPaneChat();
  const { conversationId, kind, jumpSeq } = useCoreStore(
    'splitPane',
    useShallow((s) => ({ conversationId: s.conversationId, kind: s.kind, jumpSeq: s.jumpSeq })),
  );
  if (!conversationId || !kind || !EmbeddedChat) {
    return (
      <div
        style={{
          height: '100%',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          background: color.bgApp,
          color: color.textTertiary,
          fontSize: 15,
        }}
      >
        {t('conversations.splitEmpty')}
      </div>
    );
  }
  // Keyed by id so a new conversation gets a fresh chat screen.
  return (
    <Fragment key={conversationId}>
      <EmbeddedChatHost chat={EmbeddedChat} conversationId={conversationId} kind={kind} jumpSeq={jumpSeq} />
    </Fragment>
  );
}

function EmbeddedChatHost({
  chat: Chat,
  ...props
}: Omit<EmbeddedChatProps, 'embedded'> & { chat: ComponentType<EmbeddedChatProps> }) {
  return <Chat {...props} embedded />;
}
