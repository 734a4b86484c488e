import { inlineEmojiLabel, PICKER_RECENT_COUNT, type InlineEmoji } from '@lurq/core';
import { useI18n } from '../../../../ui/i18n/i18n';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';

const COLUMNS = 6;
const ROW = 52;
const IMAGE = 42;

export interface InlineEmojiPickerProps {
  /** The recent emoji of the scope, ranked, taken when the picker opened. */
  recent: readonly InlineEmoji[];
  selectable: readonly InlineEmoji[];
  onChoose(emoji: InlineEmoji): void;
}

/** Rows of six: the recent ones (up to 12), then the whole selectable catalogue. */
export function InlineEmojiPicker({ recent, selectable, onChoose }: InlineEmojiPickerProps) {
  const { t, locale } = useI18n();
  const s = styles();
  const section = (title: string, emoji: readonly InlineEmoji[]) =>
    emoji.length === 0 ? null : (
      <section aria-label={title}>
        <div style={s.heading}>{title}</div>
        <div style={s.grid}>
          {emoji.map((entry) => {
            const label = inlineEmojiLabel(entry, locale);
            return (
              <button
                key={entry.id}
                type="button"
                aria-label={label}
                title={label}
                style={s.cell}
                onClick={() => onChoose(entry)}
              >
                <img src={entry.uri} alt="" width={IMAGE} height={IMAGE} draggable={false} />
              </button>
            );
          })}
        </div>
      </section>
    );
  return (
    <div style={s.picker}>
      {section(t('chat.reactionRecent'), recent.slice(0, PICKER_RECENT_COUNT))}
      {section(t('chat.reactionDefault'), selectable)}
    </div>
  );
}

const styles = createThemedStyles((c) => ({
  picker: { height: '100%', overflowY: 'auto', padding: '4px 12px 12px' },
  heading: { fontSize: 12, color: c('textSecondary'), padding: '8px 4px 4px' },
  grid: { display: 'grid', gridTemplateColumns: `repeat(${COLUMNS}, 1fr)`, gridAutoRows: ROW },
  cell: {
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    border: 'none',
    background: 'none',
    borderRadius: 10,
    cursor: 'pointer',
    padding: 0,
  },
}));
