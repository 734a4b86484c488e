import { Icon } from '../../../ui/icons/icon';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';

export interface Choice {
  value: string;
  label: string;
  description?: string | null;
}

/** A short list to pick one from; the current one carries a check. */
export function ChoiceSheet(props: {
  visible: boolean;
  title: string;
  choices: readonly Choice[];
  selected: string | null;
  onChoose(value: string): void;
  onClose(): void;
}) {
  return (
    <BottomSheet visible={props.visible} onClose={props.onClose}>
      <div role="listbox" aria-label={props.title} style={{ padding: '16px 0', display: 'grid' }}>
        <h2 style={{ margin: '0 20px 8px', fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>
          {props.title}
        </h2>
        {props.choices.map((choice) => (
          <button
            key={choice.value}
            type="button"
            role="option"
            aria-selected={choice.value === props.selected}
            onClick={() => {
              props.onClose();
              if (choice.value !== props.selected) props.onChoose(choice.value);
            }}
            style={{
              display: 'flex',
              alignItems: 'center',
              gap: 12,
              padding: '12px 20px',
              border: 'none',
              background: 'none',
              textAlign: 'left',
              cursor: 'pointer',
            }}
          >
            <span style={{ flex: 1, display: 'grid', gap: 2 }}>
              <span style={{ color: color.textPrimary, fontSize: fontSize.base }}>{choice.label}</span>
              {choice.description ? (
                <span style={{ color: color.textSecondary, fontSize: fontSize.xs }}>{choice.description}</span>
              ) : null}
            </span>
            {choice.value === props.selected ? <Icon name="check" size={18} color={color.accentText} /> : null}
          </button>
        ))}
      </div>
    </BottomSheet>
  );
}
