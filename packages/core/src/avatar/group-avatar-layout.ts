import { isCostumeValue } from '../costume/costume-value.ts';
import { isPresetAvatarValue, parseAvatarKey } from './avatar-value.ts';

export interface GroupAvatarMember {
  participantType: string;
  avatar: string | null;
  avatarFrame?: string | null;
  displayName?: string | null;
}

export interface GroupAvatarInput {
  members: readonly GroupAvatarMember[];
  /** The user's own costume as last saved on this island (the local entry), which wins over the list's value. */
  ownCostume?: string | null;
  /** The avatar of a partner who has not claimed the invitation yet. */
  pendingPartnerAvatar?: string | null;
  bare?: boolean;
  collaboration?: boolean;
}

/** A person in the picture: their avatar value (or none), frame and name. */
export interface GroupAvatarPerson {
  avatar: string | null;
  avatarFrame: string | null;
  name: string | null;
}

export type GroupAvatarLayout =
  | { kind: 'rows'; rows: GroupAvatarPerson[][] }
  | { kind: 'badged'; partner: GroupAvatarPerson | null; agentAvatar: string | null }
  | { kind: 'sideBySide'; first: GroupAvatarPerson; second: GroupAvatarPerson }
  | { kind: 'cover'; pair: number }
  | { kind: 'agent'; agentAvatar: string | null };

const users = (members: readonly GroupAvatarMember[]) => members.filter((m) => m.participantType === 'USER');
const person = (member: GroupAvatarMember): GroupAvatarPerson => ({
  avatar: member.avatar,
  avatarFrame: member.avatarFrame ?? null,
  name: member.displayName ?? null,
});

/** The pair whose cover stands for the island: that of the first user member wearing a preset value. */
export function coverForMembers(members: readonly GroupAvatarMember[]): number | null {
  for (const member of users(members)) {
    const key = parseAvatarKey(member.avatar);
    if (key) return key.pair;
  }
  return null;
}

const costumeOrPreset = (value: string | null): boolean => isCostumeValue(value) || isPresetAvatarValue(value);

/** Which picture stands for an island: the members of a group, a pair with its octopus, or the octopus alone. */
export function groupAvatarLayout(input: GroupAvatarInput): GroupAvatarLayout {
  const people = users(input.members);
  const agentAvatar = input.members.find((m) => m.participantType === 'AI_AGENT')?.avatar ?? null;
  if (input.collaboration) {
    const shown = people.slice(0, 4).map(person);
    const rows = shown.length === 3 ? [shown.slice(0, 1), shown.slice(1)] : [shown.slice(0, 2), shown.slice(2, 4)];
    return { kind: 'rows', rows: rows.filter((row) => row.length > 0) };
  }
  const partnerMember = people[1];
  const partner: GroupAvatarPerson | null = partnerMember
    ? person(partnerMember)
    : input.pendingPartnerAvatar
      ? { avatar: input.pendingPartnerAvatar, avatarFrame: null, name: null }
      : null;
  if (input.bare) return { kind: 'badged', partner, agentAvatar };
  const own = people[0];
  const first: GroupAvatarPerson | null = own
    ? { ...person(own), avatar: input.ownCostume || own.avatar }
    : input.ownCostume
      ? { avatar: input.ownCostume, avatarFrame: null, name: null }
      : null;
  if (
    first &&
    partner &&
    costumeOrPreset(first.avatar) &&
    costumeOrPreset(partner.avatar) &&
    !(isPresetAvatarValue(first.avatar) && isPresetAvatarValue(partner.avatar))
  ) {
    return { kind: 'sideBySide', first, second: partner };
  }
  const pair = coverForMembers(input.members);
  if (pair !== null) return { kind: 'cover', pair };
  return { kind: 'agent', agentAvatar };
}
