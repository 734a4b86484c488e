import { color } from '../tokens/color';

export function Toggle({
  value,
  onChange,
  disabled,
  label,
}: {
  value: boolean;
  onChange: (next: boolean) => void;
  disabled?: boolean;
  label?: string;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={value}
      aria-label={label}
      disabled={disabled}
      onClick={() => onChange(!value)}
      style={{
        width: 46,
        height: 28,
        borderRadius: 14,
        border: 'none',
        padding: 2,
        background: value ? color.accentSolid : color.borderStrong,
        opacity: disabled ? 0.45 : 1,
        cursor: disabled ? 'default' : 'pointer',
        transition: 'background 120ms',
      }}
    >
      <span
        style={{
          display: 'block',
          width: 24,
          height: 24,
          borderRadius: 12,
          background: '#FFFFFF',
          transform: `translateX(${value ? 18 : 0}px)`,
          transition: 'transform 120ms',
        }}
      />
    </button>
  );
}
