import { useState, type InputHTMLAttributes } from 'react';
import { color } from '../tokens/color';
import { radius } from '../tokens/tokens';

const SIZES = {
  sm: { height: 44, fontSize: 14 },
  md: { height: 52, fontSize: 16 },
  lg: { height: 54, fontSize: 16 },
} as const;

export interface InputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size' | 'onChange'> {
  size?: keyof typeof SIZES;
  invalid?: boolean;
  onChangeText?: (text: string) => void;
}

export function Input({ size = 'md', invalid, onChangeText, style, onFocus, onBlur, ...rest }: InputProps) {
  const [focused, setFocused] = useState(false);
  const dims = SIZES[size];
  const border = invalid ? color.danger : focused ? color.accent : color.borderDefault;
  return (
    <input
      {...rest}
      aria-invalid={invalid || undefined}
      onChange={(event) => onChangeText?.(event.target.value)}
      onFocus={(event) => {
        setFocused(true);
        onFocus?.(event);
      }}
      onBlur={(event) => {
        setFocused(false);
        onBlur?.(event);
      }}
      style={{
        height: dims.height,
        fontSize: dims.fontSize,
        border: `1.5px solid ${border}`,
        borderRadius: radius.md,
        padding: '0 14px',
        background: color.bgSurface,
        color: color.textPrimary,
        outline: 'none',
        width: '100%',
        ...style,
      }}
    />
  );
}

/** An input with a "length/limit" counter that turns to the danger colour past the limit. */
export function NameEditField({ value, limit, ...rest }: InputProps & { value: string; limit: number }) {
  const length = Array.from(value).length;
  const over = length > limit;
  return (
    <div style={{ position: 'relative' }}>
      <Input {...rest} value={value} invalid={rest.invalid || over} style={{ paddingRight: 64 }} />
      <span
        style={{
          position: 'absolute',
          right: 14,
          top: '50%',
          transform: 'translateY(-50%)',
          fontSize: 12,
          color: over ? color.danger : color.textTertiary,
        }}
      >
        {`${length}/${limit}`}
      </span>
    </div>
  );
}
