import { useI18n } from '../../../../ui/i18n/i18n';
import { Avatar } from '../../../../ui/avatar/avatar';
import { BottomSheet } from '../../../../ui/sheet/bottom-sheet';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import type { MentionCandidate } from './mentions';

const ROW = 64;
const LIST_MAX = 384;

export interface MentionPickerProps {
  visible: boolean;
  candidates: readonly MentionCandidate[];
  onChoose(candidate: MentionCandidate): void;
  onClose(): void;
}

/** The members to mention, as a bottom sheet over the chat. */
export function MentionPicker({ visible, candidates, onChoose, onClose }: MentionPickerProps) {
  const { t } = useI18n();
  const s = styles();
  return (
    <BottomSheet visible={visible} onClose={onClose} inPage>
      <div style={s.title}>{t('chat.mentionPickerTitle')}</div>
      <div role="listbox" aria-label={t('chat.mentionPickerTitle')} style={s.list}>
        {candidates.map((candidate) => (
          <button
            key={candidate.participantId}
            type="button"
            role="option"
            aria-selected={false}
            style={s.row}
            onClick={() => onChoose(candidate)}
          >
            <Avatar avatar={candidate.avatar} name={candidate.label} size={44} />
            <span style={s.label}>{candidate.label}</span>
          </button>
        ))}
      </div>
    </BottomSheet>
  );
}

const styles = createThemedStyles((c) => ({
  title: { fontSize: 16, fontWeight: 700, color: c('textPrimary'), textAlign: 'center', padding: '4px 0 8px' },
  list: { maxHeight: LIST_MAX, overflowY: 'auto' },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: 12,
    width: '100%',
    height: ROW,
    padding: '0 4px',
    border: 'none',
    background: 'none',
    cursor: 'pointer',
    textAlign: 'left',
    color: c('textPrimary'),
    font: 'inherit',
  },
  label: { fontSize: 15, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
}));
