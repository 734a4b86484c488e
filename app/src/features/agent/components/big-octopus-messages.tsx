import type { BigOctopusPending } from '@lurq/core';
import type { BigOctopusMessage } from '@lurq/schemas';
import { useEffect, useLayoutEffect, useRef } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

interface Row {
  key: string;
  text: string;
  mine: boolean;
  state: 'sent' | 'sending' | 'failed';
  clientMessageId?: string;
}

function Bubble({ row, onRetry }: { row: Row; onRetry: (clientMessageId: string) => void }) {
  const { t } = useI18n();
  return (
    <div
      data-testid={row.mine ? 'big-octopus-own-message' : 'big-octopus-agent-message'}
      style={{ display: 'flex', flexDirection: 'column', alignItems: row.mine ? 'flex-end' : 'flex-start' }}
    >
      <div
        style={{
          maxWidth: '72%',
          padding: '9px 12px',
          borderRadius: 16,
          background: row.mine ? color.accent : color.bgSurface,
          color: row.mine ? '#FFFFFF' : color.textPrimary,
          opacity: row.state === 'sending' ? 0.7 : 1,
          fontSize: 15,
          lineHeight: '21px',
          whiteSpace: 'pre-wrap',
          overflowWrap: 'anywhere',
          userSelect: 'text',
        }}
      >
        {row.text}
      </div>
      {row.state === 'failed' && row.clientMessageId ? (
        <div style={{ display: 'flex', gap: 8, marginTop: 4, fontSize: 12, color: color.danger }}>
          <span>{t('chat.sendFailed')}</span>
          <button
            type="button"
            onClick={() => onRetry(row.clientMessageId ?? '')}
            style={{
              border: 'none',
              background: 'none',
              padding: 0,
              font: 'inherit',
              fontWeight: 700,
              color: color.danger,
              cursor: 'pointer',
            }}
          >
            {t('common.retry')}
          </button>
        </div>
      ) : null}
    </div>
  );
}

export interface BigOctopusMessagesProps {
  messages: readonly BigOctopusMessage[];
  pending: readonly BigOctopusPending[];
  myParticipantId: string | null;
  hasMoreOlder: boolean;
  latestRequest: number;
  onLoadOlder(): void;
  onRetry(clientMessageId: string): void;
}

/** The agent conversation's messages, oldest at the top; the list stays at the newest unless scrolled up. */
export function BigOctopusMessages(props: BigOctopusMessagesProps) {
  const list = useRef<HTMLDivElement>(null);
  const atBottom = useRef(true);
  const rows: Row[] = [
    ...props.messages.map((m) => ({
      key: m.messageId,
      text: m.displayPayload.text,
      mine: m.senderParticipantId === props.myParticipantId,
      state: 'sent' as const,
    })),
    ...props.pending.map((p) => ({
      key: p.clientMessageId,
      text: p.text,
      mine: true,
      state: p.status === 'failed' ? ('failed' as const) : ('sending' as const),
      clientMessageId: p.clientMessageId,
    })),
  ];

  useLayoutEffect(() => {
    const element = list.current;
    if (element && atBottom.current) element.scrollTop = element.scrollHeight;
  });
  useEffect(() => {
    const element = list.current;
    atBottom.current = true;
    if (element) element.scrollTop = element.scrollHeight;
  }, [props.latestRequest]);

  const onScroll = () => {
    const element = list.current;
    if (!element) return;
    atBottom.current = element.scrollHeight - element.scrollTop - element.clientHeight < 40;
    if (element.scrollTop < 80 && props.hasMoreOlder) props.onLoadOlder();
  };

  return (
    <div
      ref={list}
      data-testid="big-octopus-messages"
      onScroll={onScroll}
      style={{ flex: 1, overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: 10, padding: '16px 14px' }}
    >
      {rows.map((row) => (
        <Bubble key={row.key} row={row} onRetry={props.onRetry} />
      ))}
    </div>
  );
}
