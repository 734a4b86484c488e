import { describe, expect, it } from 'vitest';
import { authLoginResponseSchema } from './auth.ts';
import { collaborationGroupDetailsSchema, spaceCardSchema } from './space.ts';
import { emailChangeOverviewSchema, notificationSettingsSchema } from './account.ts';

const person = { personNo: 'p1', claimed: true };
const card = { spaceNo: 's1', status: 'MATCHED', myPerson: person, partners: [person] };

describe('core records', () => {
  it('requires partners on a space card but not capabilities', () => {
    expect(spaceCardSchema.safeParse(card).success).toBe(true);
    const { partners: _partners, ...withoutPartners } = card;
    expect(spaceCardSchema.safeParse(withoutPartners).success).toBe(false);
  });

  it('fills collaboration group defaults and the availability fallback', () => {
    const group = collaborationGroupDetailsSchema.parse({
      groupNo: 'g1',
      theme: 't',
      ownerUserNo: 'u1',
      revision: 0,
      membershipGeneration: 3,
      aiAvailability: 'SOMETHING_NEW',
    });
    expect(group).toMatchObject({
      runtimeGeneration: 1,
      aiAvailability: 'PENDING_INTEGRATION',
      unreadSpeakers: [],
      unreadSpeakerCount: 0,
    });
  });

  it.each([
    ['fraction revision', { revision: 1.5 }],
    ['zero membership generation', { membershipGeneration: 0 }],
  ])('rejects a collaboration group with %s', (_name, override) => {
    const group = { groupNo: 'g', theme: 't', ownerUserNo: 'u', revision: 0, membershipGeneration: 1, ...override };
    expect(collaborationGroupDetailsSchema.safeParse(group).success).toBe(false);
  });

  it('drops a malformed onboarding decision from a login response', () => {
    const parsed = authLoginResponseSchema.parse({
      status: 'LOGIN_COMPLETED',
      accessToken: 'a.b.c',
      onboardingDecision: { decisionId: 'nope' },
    });
    expect(parsed.onboardingDecision).toBeUndefined();
    expect(parsed.accessToken).toBe('a.b.c');
  });

  it('reads notification settings defaults', () => {
    expect(notificationSettingsSchema.parse({ imMessageEnabled: true, friendEnabled: false })).toEqual({
      imMessageEnabled: true,
      friendEnabled: false,
      desktopMutePhoneEnabled: false,
      dockEnabled: true,
      dockTabVisible: true,
    });
  });

  it('reads an e-mail overview into the phone shape', () => {
    expect(emailChangeOverviewSchema.parse({ available: true, request: null })).toEqual({
      available: true,
      currentPhone: null,
      request: null,
    });
  });
});
