import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';

const SKELETON: readonly { side: 'left' | 'right'; width: number }[] = [
  { side: 'left', width: 180 },
  { side: 'right', width: 120 },
  { side: 'left', width: 220 },
  { side: 'left', width: 90 },
  { side: 'right', width: 160 },
  { side: 'left', width: 140 },
];

/** Six bubbles while the first page loads; left ones with an avatar circle. */
export function ChatSkeleton() {
  return (
    <div
      data-testid="chat-skeleton"
      aria-busy="true"
      style={{ flex: 1, display: 'flex', flexDirection: 'column', justifyContent: 'flex-end', gap: 14, padding: 16 }}
    >
      {SKELETON.map((bubble, index) => (
        <div
          key={index}
          style={{
            display: 'flex',
            gap: 8,
            alignItems: 'flex-end',
            justifyContent: bubble.side === 'left' ? 'flex-start' : 'flex-end',
          }}
        >
          {bubble.side === 'left' ? (
            <span style={{ width: 30, height: 30, borderRadius: 15, background: color.bgSubtle }} />
          ) : null}
          <span style={{ width: bubble.width, height: 38, borderRadius: 20, background: color.bgSubtle }} />
        </div>
      ))}
    </div>
  );
}

export function ChatLoadFailed({ onRetry }: { onRetry: () => void }) {
  const { t } = useI18n();
  return (
    <div
      style={{
        flex: 1,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        color: color.textSecondary,
      }}
    >
      <span>{t('common.loadFailed')}</span>
      <Button title={t('common.retry')} variant="secondary" size="sm" onPress={onRetry} />
    </div>
  );
}

export function ChatUnavailable({ onBack }: { onBack: () => void }) {
  const { t } = useI18n();
  return (
    <div
      style={{
        flex: 1,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        color: color.textSecondary,
      }}
    >
      <span>{t('island.unavailable')}</span>
      <Button title={t('chat.headerBack')} variant="secondary" size="sm" onPress={onBack} />
    </div>
  );
}

/** Above a private chat with the octopus: only the person and the octopus read it. */
export function PrivateChatBanner({ name }: { name: string }) {
  const { t } = useI18n();
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 6,
        padding: '6px 12px',
        fontSize: 12,
        lineHeight: '16px',
        color: color.textSecondary,
        background: color.bgSubtle,
      }}
    >
      <Icon name="lock" size={13} color={color.textSecondary} />
      <span>{t('chat.privateBanner', { name })}</span>
    </div>
  );
}

export function ChatHint({ text }: { text: string }) {
  return (
    <div
      role="status"
      style={{
        padding: '6px 12px',
        fontSize: 12,
        lineHeight: '16px',
        textAlign: 'center',
        color: color.warning,
        background: color.bgSubtle,
      }}
    >
      {text}
    </div>
  );
}
