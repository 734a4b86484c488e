import { useQuickBarEntries } from '../../../app/feature-api/app-services';
import { useAgentReplyModeSwitch } from '../../../app/feature-api/messaging-hooks';
import { AgentModeSwitch } from './agent-mode-switch';

// The chips of the simple bar; each shows only once the feature behind it declares its entry.
const SIMPLE_BAR_ITEMS = ['divination', 'reminder'];

/** The row of chips right above the composer: the octopus's reply mode first, then the feature chips. */
export function ChatQuickBar(props: { conversationId: string; kind: 'group' | 'dm'; agentName: string }) {
  const mode = useAgentReplyModeSwitch(props.conversationId);
  const entries = useQuickBarEntries().filter((entry) => SIMPLE_BAR_ITEMS.includes(entry.id));
  const agentSwitch = props.kind === 'group' && mode.available;
  if (!agentSwitch && entries.length === 0) return null;
  return (
    <div
      data-testid="chat-quick-bar"
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        height: 42,
        padding: '0 24px',
        overflowX: 'auto',
        overflowY: 'hidden',
      }}
    >
      {agentSwitch ? <AgentModeSwitch conversationId={props.conversationId} agentName={props.agentName} /> : null}
      {entries.map(({ id, Component }) => (
        <Component
          key={id}
          conversationId={props.conversationId}
          conversationType={props.kind === 'group' ? 'GROUP' : 'DIRECT_AI'}
        />
      ))}
    </div>
  );
}
