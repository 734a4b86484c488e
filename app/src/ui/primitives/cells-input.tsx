import { useRef, useState } from 'react';
import { color } from '../tokens/color';
import { fontFamily } from '../tokens/font-family';
import { radius } from '../tokens/tokens';

export type CellsVariant = 'otp' | 'otp-pixel' | 'code';

/** Keeps what the variant allows (digits, or upper-cased letters and digits), cut to the length. */
export function filterCellsInput(text: string, variant: CellsVariant, length: number): string {
  const kept = variant === 'code' ? text.toUpperCase().replace(/[^A-Z0-9]/g, '') : text.replace(/\D/g, '');
  return kept.slice(0, length);
}

export interface CellsInputProps {
  value: string;
  onChange: (value: string) => void;
  onComplete?: (value: string) => void;
  length?: number;
  variant?: CellsVariant;
  autoFocus?: boolean;
  label?: string;
}

/** A row of code cells over one hidden text input; the cell at the cursor shows a blinking caret. */
export function CellsInput({
  value,
  onChange,
  onComplete,
  length = 4,
  variant = 'otp',
  autoFocus,
  label,
}: CellsInputProps) {
  const input = useRef<HTMLInputElement>(null);
  const [focused, setFocused] = useState(false);
  const pixel = variant !== 'otp';
  const change = (text: string) => {
    const next = filterCellsInput(text, variant, length);
    onChange(next);
    if (next.length === length && next !== value) onComplete?.(next);
  };
  return (
    <div style={{ position: 'relative', display: 'flex', gap: 10 }} onClick={() => input.current?.focus()}>
      <input
        ref={input}
        aria-label={label}
        value={value}
        autoFocus={autoFocus}
        inputMode={variant === 'code' ? 'text' : 'numeric'}
        autoComplete="one-time-code"
        onChange={(event) => change(event.target.value)}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
        style={{ position: 'absolute', inset: 0, opacity: 0, width: '100%' }}
      />
      {Array.from({ length }, (_, index) => {
        const char = value[index] ?? '';
        const atCursor = focused && index === Math.min(value.length, length - 1) && value.length < length;
        return (
          <div
            key={index}
            aria-hidden
            style={{
              width: 48,
              height: 56,
              borderRadius: pixel ? radius.xs : radius.md,
              border: `1.5px solid ${atCursor ? color.accent : color.borderDefault}`,
              background: color.bgSurface,
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              fontSize: 22,
              fontFamily: pixel ? fontFamily.pixel : undefined,
              color: color.textPrimary,
            }}
          >
            {char ||
              (atCursor ? (
                <span
                  style={{
                    width: 2,
                    height: 24,
                    background: color.accent,
                    animation: 'lurq-caret 1060ms steps(1) infinite',
                  }}
                />
              ) : null)}
          </div>
        );
      })}
    </div>
  );
}
