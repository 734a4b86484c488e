import type { AgentTypingPhase, TranslationValues } from '@lurq/core';
import { useI18n } from '../i18n/i18n';
import { useReducedMotion } from '../motion/use-reduced-motion';
import { color } from '../tokens/color';

export interface AgentStatusLineProps {
  /** The agent's reply state for the chat (`undefined` when it is not waiting for one). */
  phase: AgentTypingPhase | undefined;
  /** The live activity of the agent's current run, already held for its minimum time. */
  activity?: { runId: string; text: string } | null;
  /** A fortune or card reading being interpreted. */
  interpreting?: 'qian' | 'tarot' | null;
  agentName: string;
  connected: boolean;
  connectionLabel: string;
  /** Shown when the agent is doing nothing worth saying; null shows nothing. */
  idleText: string | null;
}

/** What the chat header says the agent is doing: reading the new message, typing its reply, or nothing. */
export function agentStatusText(props: AgentStatusLineProps, t: (key: string, values?: TranslationValues) => string) {
  if (props.interpreting) {
    const key = props.interpreting === 'qian' ? 'chat.agentInterpretingQian' : 'chat.agentInterpretingTarot';
    return { text: t(key, { name: props.agentName }), active: true, dim: false };
  }
  if (!props.connected) return { text: props.connectionLabel, active: false, dim: false };
  if (props.activity)
    return { text: props.activity.text.replaceAll('{name}', props.agentName), active: true, dim: false };
  if (props.phase === 'typing')
    return { text: t('chat.agentTyping', { name: props.agentName }), active: true, dim: false };
  if (props.phase === 'looking')
    return { text: t('chat.agentLooking', { name: props.agentName }), active: true, dim: true };
  return { text: props.idleText, active: false, dim: false };
}

export function AgentStatusLine(props: AgentStatusLineProps) {
  const { t } = useI18n();
  const reducedMotion = useReducedMotion();
  const { text, active, dim } = agentStatusText(props, t);
  if (!text) return null;
  const shimmer =
    active && !reducedMotion
      ? {
          backgroundImage: `linear-gradient(90deg, currentColor 40%, ${color.bgSurface} 50%, currentColor 60%)`,
          backgroundSize: '200% 100%',
          backgroundClip: 'text',
          WebkitBackgroundClip: 'text',
          WebkitTextFillColor: 'transparent',
          animation: 'lurq-shimmer 1.6s linear infinite',
        }
      : {};
  return (
    <span
      data-testid="agent-status-line"
      style={{
        fontSize: 12,
        lineHeight: '16px',
        color: color.textSecondary,
        opacity: dim ? 0.7 : 1,
        overflow: 'hidden',
        textOverflow: 'ellipsis',
        whiteSpace: 'nowrap',
        ...shimmer,
      }}
    >
      {text}
    </span>
  );
}
