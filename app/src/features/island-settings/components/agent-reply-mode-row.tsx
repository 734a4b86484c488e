import { useAgentReplyModeSwitch } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { Toggle } from '../../../ui/primitives/toggle';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

/** Whether the octopus waits to be @-mentioned before it answers in the group. */
export function AgentReplyModeRow({ conversationId, agentName }: { conversationId: string; agentName: string }) {
  const { t } = useI18n();
  const mode = useAgentReplyModeSwitch(conversationId);
  if (!mode.available) return null;
  return (
    <div
      data-testid="island-reply-mode-row"
      data-mode={mode.quiet ? 'MENTION_ONLY' : 'FREE'}
      style={{ padding: '12px 16px', borderBottom: `1px solid ${color.borderHairline}`, display: 'grid', gap: 4 }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
        <span style={{ flex: 1, color: color.textPrimary, fontSize: fontSize.base }}>{t('group.agentReplyMode')}</span>
        <Toggle
          value={mode.quiet}
          label={t('group.agentReplyMode')}
          disabled={mode.busy}
          onChange={() => mode.toggle(agentName)}
        />
      </div>
      <span style={{ color: color.textSecondary, fontSize: fontSize.xs }}>
        {t('group.agentReplyModeHint', { name: agentName })}
      </span>
    </div>
  );
}
