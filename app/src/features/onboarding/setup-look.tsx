import { encodeCostume, isCostumeValue, randomPresetCostume, withExpression } from '@lurq/core';
import { UserAvatar } from '../../ui/avatar/avatar';

/** The expression the octopus pulls for a moment after a failed save. */
export const FAILURE_EXPRESSION = 'w05';

/**
 * The looks the setup page offers: octopus costumes, starting from the profile's own costume, else a random preset
 * one, and shuffled through random presets.
 */
export interface SetupLook {
  /** Whether there are costumes to shuffle through. */
  offersCostumes: boolean;
  /** The costume to start from for a profile avatar: that avatar when it is a costume, else a fresh one. */
  pickCostume(avatar: string | null): string | null;
  /** A new random costume for a shuffle; null where there is no costume to give. */
  shuffle(): string | null;
}

export const setupLook: SetupLook = {
  offersCostumes: true,
  pickCostume: (avatar) => (isCostumeValue(avatar) ? avatar : encodeCostume(randomPresetCostume())),
  shuffle: () => encodeCostume(randomPresetCostume()),
};

export interface LookViewProps {
  /** The costume on show when the photo is not. */
  costume: string | null;
  /** The photo, when one is on show. */
  photoUrl: string | null;
  name: string;
  size: number;
  /** The octopus pulls its failure face for a moment after a failed save. */
  failureFace: boolean;
}

/** Draws the look the user has picked so far: the photo, else the costume (with its failure face), else the initial. */
export function LookView({ costume, photoUrl, name, size, failureFace }: LookViewProps) {
  const shown = photoUrl ?? (costume && failureFace ? withExpression(costume, FAILURE_EXPRESSION) : costume);
  return <UserAvatar avatar={shown} name={name} size={size} />;
}
