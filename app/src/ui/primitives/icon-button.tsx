import { PressableScale } from './pressable-scale';
import { Icon, type IconName } from '../icons/icon';
import { color } from '../tokens/color';
import { radius } from '../tokens/tokens';

export type IconButtonVariant = 'ghost' | 'soft' | 'solid' | 'surface';

export interface IconButtonProps {
  icon: IconName;
  label: string;
  onPress?: () => void;
  variant?: IconButtonVariant;
  size?: number;
  shape?: 'circle' | 'rounded';
  iconSize?: number;
  disabled?: boolean;
}

function look(variant: IconButtonVariant): { background: string; ink: string } {
  switch (variant) {
    case 'soft':
      return { background: color.accentSoft, ink: color.accentText };
    case 'solid':
      return { background: color.accentSolid, ink: color.accentOn };
    case 'surface':
      return { background: color.bgSurface, ink: color.textPrimary };
    default:
      return { background: 'transparent', ink: color.textPrimary };
  }
}

export function IconButton({
  icon,
  label,
  onPress,
  variant = 'ghost',
  size = 40,
  shape = 'circle',
  iconSize,
  disabled,
}: IconButtonProps) {
  const { background, ink } = look(variant);
  return (
    <PressableScale
      label={label}
      onPress={onPress}
      disabled={disabled}
      scaleTo={0.9}
      style={{
        width: size,
        height: size,
        borderRadius: shape === 'circle' ? '50%' : radius.md,
        background,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        opacity: disabled ? 0.45 : 1,
      }}
    >
      <Icon name={icon} size={iconSize ?? Math.round(size * 0.55)} color={ink} />
    </PressableScale>
  );
}
