import { ComposedOctopus, type ComposedOctopusProps } from './composed-octopus';

export interface OctoAvatarProps {
  value: string | null | undefined;
  width: number;
  surface?: string;
  onAllLoaded?: ComposedOctopusProps['onAllLoaded'];
}

/**
 * An octopus avatar. The desktop has no view capture and no cache folder for snapshots, so the costume is
 * always drawn live from its layers (the pictures are embedded, so this is cheap).
 */
export function OctoAvatar({ value, width, surface, onAllLoaded }: OctoAvatarProps) {
  return <ComposedOctopus value={value ?? null} width={width} surface={surface} onAllLoaded={onAllLoaded} />;
}
