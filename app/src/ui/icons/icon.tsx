import { ICON_PATHS } from './icon-paths';
import { color as colors } from '../tokens/color';

export type IconName = keyof typeof ICON_PATHS;

export interface IconProps {
  name: IconName;
  size?: number;
  color?: string;
  strokeWidth?: number;
  focused?: boolean;
  label?: string;
}

/** A line icon on a 24-unit grid with round caps; some shapes fill when focused. */
export function Icon({ name, size = 24, color, strokeWidth = 2, focused = false, label }: IconProps) {
  const shapes = ICON_PATHS[name] ?? [];
  const ink = color ?? colors.textPrimary;
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={ink}
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      role={label ? 'img' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
      data-icon={name}
    >
      {shapes.map((shape, index) => (
        <path key={index} d={shape.d} fill={focused && shape.fill ? ink : 'none'} />
      ))}
    </svg>
  );
}
