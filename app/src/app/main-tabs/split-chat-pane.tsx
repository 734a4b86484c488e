import { Fragment, type ComponentType } from 'react';
import { useSplitPaneStore, type SplitPaneKind } from './split-pane-store';
import { color } from '../../ui/tokens/color';
import { tr } from '../../ui/translate';

export interface EmbeddedChatProps {
  conversationId: string;
  kind: SplitPaneKind;
  jumpSeq: number | null;
  embedded: true;
}

let EmbeddedChat: ComponentType<EmbeddedChatProps> | null = null;

/** The chat feature installs its screen here; until then the pane keeps its empty state. */
export function installEmbeddedChat(component: ComponentType<EmbeddedChatProps>): void {
  EmbeddedChat = component;
}

export function SplitChatPane() {
  const { conversationId, kind, jumpSeq } = useSplitPaneStore();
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
        {tr('conversations.splitEmpty')}
      </div>
    );
  }
  const Chat = EmbeddedChat;
  // Keyed by id so a new conversation gets a fresh chat screen.
  return (
    <Fragment key={conversationId}>
      <Chat conversationId={conversationId} kind={kind} jumpSeq={jumpSeq} embedded />
    </Fragment>
  );
}
