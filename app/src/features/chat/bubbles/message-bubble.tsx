import type { ReactNode } from 'react';
import { color } from '../../../ui/tokens/color';
import { radius } from '../../../ui/tokens/tokens';
import type { MessageRow } from '../rows/chat-row-types';
import { chatTextBubbleStyle } from './bubble-style';
import { ImageBubble, VideoBubble } from './media-bubbles';
import { useChatRowHooks } from './row-renderers';
import { ChatStickerImage, StandaloneEmojiImages } from './sticker-bubble';
import { ReactionCounts, TextBubble } from './text-bubble';
import { VoiceBubble } from './voice-bubble';

export interface MessageBubbleProps {
  row: MessageRow;
  /** Its action menu is open. */
  pressed: boolean;
  onOpenImage?: () => void;
  onPlayedOnce?: () => void;
}

/** Media, stickers and voice carry their reactions in a framed surface around the content. */
function MessageReactionSurface({ row, children }: { row: MessageRow; children: ReactNode }) {
  const { Reactions } = useChatRowHooks();
  if (!row.hasReactions) return <>{children}</>;
  return (
    <div
      style={{
        background: color.bgSurface,
        border: `1px solid ${color.borderCard}`,
        borderRadius: radius.bubble,
        padding: 6,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'flex-start',
      }}
    >
      {children}
      {Reactions ? <Reactions row={row} pressed={false} /> : <ReactionCounts row={row} />}
    </div>
  );
}

/** One message's content, first that applies: large emoji, sticker, video, voice, image, card, text. */
export function MessageBubble({ row, pressed, onOpenImage, onPlayedOnce }: MessageBubbleProps) {
  const hooks = useChatRowHooks();
  if (row.standaloneEmoji) {
    return (
      <MessageReactionSurface row={row}>
        <StandaloneEmojiImages emoji={row.standaloneEmoji} />
      </MessageReactionSurface>
    );
  }
  if (row.sticker) {
    const Sticker = hooks.StickerContent;
    return (
      <MessageReactionSurface row={row}>
        {Sticker ? (
          <Sticker row={row} pressed={pressed} />
        ) : (
          <ChatStickerImage sticker={row.sticker} uploading={row.uploading} onPlayedOnce={onPlayedOnce} />
        )}
      </MessageReactionSurface>
    );
  }
  if (row.video) {
    return (
      <MessageReactionSurface row={row}>
        <VideoBubble row={{ ...row, video: row.video }} pressed={pressed} />
      </MessageReactionSurface>
    );
  }
  if (row.voice) {
    const Voice = hooks.VoiceContent;
    return (
      <MessageReactionSurface row={row}>
        {Voice ? (
          <Voice row={row} pressed={pressed} />
        ) : (
          <VoiceBubble row={{ ...row, voice: row.voice }} pressed={pressed} />
        )}
      </MessageReactionSurface>
    );
  }
  if (row.image) {
    return (
      <MessageReactionSurface row={row}>
        <ImageBubble row={{ ...row, image: row.image }} pressed={pressed} onOpen={onOpenImage} />
      </MessageReactionSurface>
    );
  }
  if (row.card && hooks.CardContent) {
    return (
      <MessageReactionSurface row={row}>
        <hooks.CardContent row={row} pressed={pressed} />
      </MessageReactionSurface>
    );
  }
  if (row.card) {
    return <div style={chatTextBubbleStyle(row.role, pressed)}>{row.text}</div>;
  }
  return <TextBubble row={row} pressed={pressed} />;
}
