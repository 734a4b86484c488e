import { createContext, memo, useContext, type MouseEvent } from 'react';
import type { ImQuotedMessage } from '@lurq/schemas';
import { Avatar } from '../../../ui/avatar/avatar';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';
import type { ChatRow, MessageRow } from '../rows/chat-row-types';
import { AVATAR_SIZE, MESSAGE_COLUMN } from './bubble-style';
import { FailureLine } from './failure-line';
import { MessageBubble } from './message-bubble';
import { QuotedMessageBlock } from './quoted-message-block';
import { useChatRowHooks } from './row-renderers';
import { ChatSenderLabel } from './sender-label';
import { Spinner } from '../../../ui/primitives/spinner';
import { SystemRowView } from './system-row';
import { ChatTimeDivider } from './time-divider';

/** What rows can do; one stable object per chat so a row re-renders only when its own state changes. */
export interface ChatRowActions {
  retry(row: MessageRow): void;
  pressQuote(row: MessageRow, quote: ImQuotedMessage): void;
  reedit(messageId: string): void;
  openImage(row: MessageRow): void;
  playedOnce(messageId: string): void;
  toggleSelected(row: ChatRow): void;
}

const ChatRowActionsContext = createContext<ChatRowActions | null>(null);
export const ChatRowActionsProvider = ChatRowActionsContext.Provider;

export interface ChatRowState {
  /** Selection mode: the row gets a check column; pending rows cannot be picked. */
  selecting: boolean;
  selected: boolean;
  /** Its action menu is open. */
  pressed: boolean;
  /** Colour mode and locale: a change redraws every row. */
  epoch: string;
}

function MessageRowView({ row, state }: { row: MessageRow; state: ChatRowState }) {
  const actions = useContext(ChatRowActionsContext);
  const hooks = useChatRowHooks();
  const mine = row.role === 'me';
  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!hooks.openActionMenu || row.pending) return;
    if (hooks.openActionMenu(row, event.currentTarget.getBoundingClientRect())) event.preventDefault();
  };
  const openProfile = hooks.openSenderProfile && row.role === 'them' ? () => hooks.openSenderProfile!(row) : undefined;
  const avatar = (
    <button
      type="button"
      aria-label={row.name ?? ''}
      disabled={!openProfile}
      onClick={openProfile}
      style={{ border: 'none', background: 'none', padding: 0, cursor: openProfile ? 'pointer' : 'default' }}
    >
      <Avatar avatar={row.avatar} name={row.name ?? ''} size={AVATAR_SIZE} />
    </button>
  );
  const quote = row.quotedMessage;
  const quotePress =
    quote && !(row.pending && quote.conversationSeq == null) ? () => actions?.pressQuote(row, quote) : undefined;
  return (
    <div
      data-testid="chat-message-row"
      data-message-id={row.messageId ?? undefined}
      data-client-message-id={row.clientMessageId ?? undefined}
      data-seq={row.seq ?? undefined}
      data-role={row.role}
      onContextMenu={onContextMenu}
      style={{
        display: 'flex',
        alignItems: 'flex-start',
        justifyContent: mine ? 'flex-end' : 'flex-start',
        gap: 8,
        padding: '4px 12px',
      }}
    >
      {state.selecting ? <SelectBox row={row} selected={state.selected} /> : null}
      {mine ? null : avatar}
      <div
        style={{
          maxWidth: MESSAGE_COLUMN,
          minWidth: 0,
          display: 'flex',
          flexDirection: 'column',
          alignItems: mine ? 'flex-end' : 'flex-start',
        }}
      >
        {row.name ? <ChatSenderLabel name={row.name} ai={row.role === 'ai'} /> : null}
        <div style={{ display: 'flex', alignItems: 'center', gap: 6, maxWidth: '100%' }}>
          {row.pending && !row.failed && row.messageType === 'TEXT' ? (
            <Spinner size={12} tint={color.textTertiary} />
          ) : null}
          <MessageBubble
            row={row}
            pressed={state.pressed}
            onOpenImage={hooks.openImageViewer ? () => actions?.openImage(row) : undefined}
            onPlayedOnce={row.messageId ? () => actions?.playedOnce(row.messageId!) : undefined}
          />
        </div>
        {quote ? <QuotedMessageBlock quote={quote} mine={mine} onPress={quotePress} /> : null}
        {row.failed ? <FailureLine onRetry={row.retryable ? () => actions?.retry(row) : undefined} /> : null}
      </div>
      {mine ? avatar : null}
    </div>
  );
}

function SelectBox({ row, selected }: { row: ChatRow; selected: boolean }) {
  const actions = useContext(ChatRowActionsContext);
  const disabled = row.kind === 'message' && row.pending;
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={selected}
      disabled={disabled}
      onClick={() => actions?.toggleSelected(row)}
      style={{
        width: 40,
        flexShrink: 0,
        alignSelf: 'center',
        border: 'none',
        background: 'none',
        padding: 0,
        display: 'flex',
        justifyContent: 'center',
        opacity: disabled ? 0.35 : 1,
        cursor: disabled ? 'default' : 'pointer',
      }}
    >
      <span
        style={{
          width: 20,
          height: 20,
          borderRadius: 10,
          border: `1.5px solid ${selected ? color.accent : color.borderStrong}`,
          background: selected ? color.accent : 'transparent',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        {selected ? <Icon name="check" size={14} color={color.accentOn} /> : null}
      </span>
    </button>
  );
}

/** One row of the chat list by its kind. */
export const ChatRowView = memo(function ChatRowView({ row, state }: { row: ChatRow; state: ChatRowState }) {
  const actions = useContext(ChatRowActionsContext);
  const hooks = useChatRowHooks();
  // system lines offer only deleting; the menu decides that from the row
  const openSystemMenu = (target: ChatRow, event: MouseEvent<HTMLDivElement>) => {
    if (hooks.openActionMenu?.(target, event.currentTarget.getBoundingClientRect())) event.preventDefault();
  };
  switch (row.kind) {
    case 'divider':
      return <ChatTimeDivider label={row.label} />;
    case 'system':
      return (
        <div style={{ display: 'flex', alignItems: 'center' }} onContextMenu={(event) => openSystemMenu(row, event)}>
          {state.selecting ? <SelectBox row={row} selected={state.selected} /> : null}
          <div style={{ flex: 1, minWidth: 0 }}>
            <SystemRowView row={row} onReedit={row.reedit && actions ? () => actions.reedit(row.id) : undefined} />
          </div>
        </div>
      );
    default:
      return <MessageRowView row={row} state={state} />;
  }
}, sameRowProps);

function sameRowProps(a: { row: ChatRow; state: ChatRowState }, b: { row: ChatRow; state: ChatRowState }): boolean {
  return (
    a.row === b.row &&
    a.state.selecting === b.state.selecting &&
    a.state.selected === b.state.selected &&
    a.state.pressed === b.state.pressed &&
    a.state.epoch === b.state.epoch
  );
}
