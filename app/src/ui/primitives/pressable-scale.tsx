import { useState, type CSSProperties, type ReactNode } from 'react';
import { useReducedMotion } from '../motion/use-reduced-motion';

export interface PressableScaleProps {
  onPress?: () => void;
  disabled?: boolean;
  scaleTo?: number;
  style?: CSSProperties;
  label?: string;
  children: ReactNode;
}

/** Shrinks a little while pressed (in 90 ms, back in 130 ms); still with reduced motion. */
export function PressableScale({ onPress, disabled, scaleTo = 0.97, style, label, children }: PressableScaleProps) {
  const [pressed, setPressed] = useState(false);
  const reduced = useReducedMotion();
  const scale = pressed && !reduced ? scaleTo : 1;
  return (
    <button
      type="button"
      aria-label={label}
      disabled={disabled}
      onClick={onPress}
      onPointerDown={() => setPressed(true)}
      onPointerUp={() => setPressed(false)}
      onPointerLeave={() => setPressed(false)}
      style={{
        background: 'none',
        border: 'none',
        padding: 0,
        font: 'inherit',
        color: 'inherit',
        cursor: disabled ? 'default' : 'pointer',
        ...style,
        transform: `scale(${scale})`,
        transition: reduced ? undefined : `transform ${pressed ? 90 : 130}ms ease-out`,
      }}
    >
      {children}
    </button>
  );
}
