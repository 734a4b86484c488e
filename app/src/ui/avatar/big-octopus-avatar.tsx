import { bigOctopusImage } from './art';
import { RoundPicture } from './round-picture';

/** The Viz Uderpus conversation's round picture (32 in its chat header, 30 beside its messages). */
export function BigOctopusAvatar({ size = 32 }: { size?: number }) {
  return <RoundPicture src={bigOctopusImage} size={size} />;
}
