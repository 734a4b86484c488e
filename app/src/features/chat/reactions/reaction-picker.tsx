import { inlineEmojiLabel, type ReactionOption } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { ReactionIcon } from './reaction-icon';

export const QUICK_CELL = 48;

/** One reaction to choose, as a square button. */
export function ReactionChoice({
  option,
  cell,
  image,
  onChoose,
}: {
  option: ReactionOption;
  cell: number;
  image: number;
  onChoose: (id: string) => void;
}) {
  const { locale } = useI18n();
  const label = inlineEmojiLabel(option, locale);
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-reaction-choice={option.id}
      onClick={() => onChoose(option.id)}
      style={{
        width: cell,
        height: cell,
        display: 'grid',
        placeItems: 'center',
        background: 'none',
        border: 0,
        borderRadius: 10,
        cursor: 'pointer',
      }}
    >
      <ReactionIcon look={{ assetUrl: option.assetUrl, emoji: option.emoji, label }} size={image} />
    </button>
  );
}

function Section({
  title,
  options,
  onChoose,
}: {
  title: string;
  options: readonly ReactionOption[];
  onChoose: (id: string) => void;
}) {
  if (options.length === 0) return null;
  return (
    <section>
      <div style={{ fontSize: fontSize.xs, color: color.textSecondary, margin: '8px 0 4px' }}>{title}</div>
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(6, 52px)' }}>
        {options.map((option) => (
          <ReactionChoice key={option.id} option={option} cell={52} image={40} onChoose={onChoose} />
        ))}
      </div>
    </section>
  );
}

/** Every reaction of the catalogue, the recent ones first, over a scrim. */
export function ReactionPicker({
  recent,
  all,
  onChoose,
  onClose,
}: {
  recent: readonly ReactionOption[];
  all: readonly ReactionOption[];
  onChoose: (id: string) => void;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const height = Math.min(360, Math.max(100, window.innerHeight - 200));
  return (
    <div
      role="presentation"
      onClick={onClose}
      style={{
        position: 'fixed',
        inset: 0,
        background: 'rgba(21,19,31,0.45)',
        display: 'grid',
        placeItems: 'center',
        zIndex: 70,
      }}
    >
      <div
        role="dialog"
        aria-label={t('chat.reactionAll')}
        onClick={(event) => event.stopPropagation()}
        style={{ borderRadius: 16, background: color.bgElevated, color: color.textPrimary, padding: 12 }}
      >
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 12 }}>
          <span style={{ fontWeight: weight.bold, fontSize: fontSize.md }}>{t('chat.reactionAll')}</span>
          <Button title={t('common.close')} variant="ghost" size="sm" onPress={onClose} />
        </div>
        <div style={{ maxHeight: height, overflowY: 'auto' }}>
          <Section title={t('chat.reactionRecent')} options={recent} onChoose={onChoose} />
          <Section title={t('chat.reactionDefault')} options={all} onChoose={onChoose} />
        </div>
      </div>
    </div>
  );
}
