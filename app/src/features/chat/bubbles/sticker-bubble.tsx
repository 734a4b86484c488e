import { useEffect, useRef, useState } from 'react';
import type { InlineEmoji } from '@lurq/core';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';
import { STICKER_GAP, stickerSize } from '../rows/bubble-size';
import type { ChatSticker } from '../rows/chat-row-types';
import { UploadLayer } from './chat-photo';

/** A failed sticker is tried again after 600 ms, then after 1800 ms, then shows as unavailable. */
export const STICKER_RETRY_DELAYS_MS = [600, 1800] as const;

export function ChatStickerImage({
  sticker,
  uploading,
  onPlayedOnce,
}: {
  sticker: ChatSticker;
  uploading: boolean;
  /** A random sticker marked to play once reports here when it went back to its still. */
  onPlayedOnce?: () => void;
}) {
  const { t } = useI18n();
  const size = stickerSize(1);
  const [attempt, setAttempt] = useState(0);
  const [gaveUp, setGaveUp] = useState(false);
  const timer = useRef<number | null>(null);
  const random = sticker.random;
  const animate = !!random?.playOnce && !uploading && !!random.durationMs;
  const [animating, setAnimating] = useState(animate);
  const reported = useRef(false);
  const played = useLatest(onPlayedOnce);

  useEffect(
    () => () => {
      if (timer.current !== null) window.clearTimeout(timer.current);
      // a row that goes away while it plays counts as played
      if (animate && !reported.current) played.current?.();
    },
    [animate, played],
  );

  const uri = random ? (animating ? sticker.uri : (random.stillUri ?? sticker.uri)) : sticker.uri;
  const onLoad = () => {
    if (!animating || !random?.durationMs) return;
    timer.current = window.setTimeout(() => {
      setAnimating(false);
      reported.current = true;
      played.current?.();
    }, random.durationMs);
  };
  const onError = () => {
    const delay = STICKER_RETRY_DELAYS_MS[attempt];
    if (delay === undefined) {
      setGaveUp(true);
      return;
    }
    timer.current = window.setTimeout(() => setAttempt((n) => n + 1), delay);
  };

  const box = { width: size, height: size, position: 'relative' as const, flexShrink: 0 };
  if (gaveUp || !uri) {
    return (
      <button
        type="button"
        onClick={() => {
          setGaveUp(false);
          setAttempt(0);
        }}
        style={{
          ...box,
          border: `1px dashed ${color.borderDefault}`,
          borderRadius: 12,
          background: 'transparent',
          color: color.textTertiary,
          fontSize: 12,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 4,
          cursor: uri ? 'pointer' : 'default',
        }}
      >
        {random && !uri ? <Icon name="dice" size={28} color={color.textTertiary} /> : null}
        {uri ? t('chat.stickerUnavailable') : null}
      </button>
    );
  }
  return (
    <div data-testid="chat-sticker" style={box}>
      <img
        key={`${uri}#${attempt}`}
        src={uri}
        alt=""
        draggable={false}
        onLoad={onLoad}
        onError={onError}
        style={{ width: size, height: size, objectFit: 'contain' }}
      />
      {uploading ? <UploadLayer /> : null}
    </div>
  );
}

/** One to three inline emoji drawn large instead of a text bubble. */
export function StandaloneEmojiImages({ emoji }: { emoji: readonly InlineEmoji[] }) {
  const size = stickerSize(emoji.length);
  return (
    <div data-testid="chat-standalone-emoji" style={{ display: 'flex', gap: STICKER_GAP }}>
      {emoji.map((item, index) => (
        <img
          key={`${item.id}-${index}`}
          src={item.uri}
          alt={`[${item.label}]`}
          draggable={false}
          style={{ width: size, height: size, objectFit: 'contain' }}
        />
      ))}
    </div>
  );
}
