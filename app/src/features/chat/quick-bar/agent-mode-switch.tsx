import { useAgentReplyModeSwitch } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

/** The chip that lets the group's octopus answer freely or only when someone @s it. */
export function AgentModeSwitch({ conversationId, agentName }: { conversationId: string; agentName: string }) {
  const { t } = useI18n();
  const mode = useAgentReplyModeSwitch(conversationId);
  if (!mode.available) return null;
  return (
    <button
      type="button"
      role="switch"
      data-testid="chat-agent-mode"
      data-mode={mode.quiet ? 'MENTION_ONLY' : 'FREE'}
      aria-checked={mode.quiet}
      aria-label={t(mode.quiet ? 'chat.agentModeA11yPassive' : 'chat.agentModeA11yFree')}
      disabled={mode.busy}
      onClick={() => mode.toggle(agentName)}
      style={{
        flexShrink: 0,
        height: 30,
        padding: '0 12px',
        borderRadius: 15,
        border: `1px solid ${mode.quiet ? color.borderDefault : color.accent}`,
        background: mode.quiet ? color.bgSubtle : color.accentSoft,
        color: mode.quiet ? color.textSecondary : color.accentText,
        fontSize: fontSize.sm,
        fontWeight: 600,
        whiteSpace: 'nowrap',
        cursor: mode.busy ? 'default' : 'pointer',
        opacity: mode.busy ? 0.6 : 1,
      }}
    >
      {t(mode.quiet ? 'chat.quickBar.agentQuiet' : 'chat.quickBar.agentFree')}
    </button>
  );
}
