import { isAllowedMediaUrl } from '@lurq/core';
import { UserAvatar } from '../../ui/avatar/avatar';

/**
 * The looks the setup page offers. The one place that knows where octopus costumes come from: until the costume
 * values and their drawing are part of the app, there is no costume to offer, the page shows the profile's photo
 * (else the name's initial) and offers no shuffle.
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
  offersCostumes: false,
  pickCostume: () => null,
  shuffle: () => null,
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

/** Draws the look the user has picked so far. */
export function LookView({ photoUrl, name, size }: LookViewProps) {
  return <UserAvatar avatar={isAllowedMediaUrl(photoUrl) ? photoUrl : null} name={name} size={size} />;
}
