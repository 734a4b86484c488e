import { imMessagePageSchema } from '@lurq/schemas';
import { beforeEach, describe, expect, it } from 'vitest';
import { parseStrict } from '../errors/validation-error.ts';
import { createGroupSession } from '../islands/groups/group-session.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { resolveCardMessagePayload } from './card-messages.ts';
import { groupInviteCardEnabled, loadGroupInviteText } from './group-invite-card.ts';

const MIRA = '100001';
const THEO = '100002';

/** Mira's group "Trail runners", opened by Theo joining, with the octopus's invitation posted in its chat. */
async function invitedGroup() {
  const waiting = (await control('POST', '/groups/waiting', { ownerUserNo: MIRA, title: 'Trail runners' })) as {
    groupNo: string;
  };
  const group = (await control('POST', '/groups/join', { groupNo: waiting.groupNo, userNo: THEO })) as {
    groupNo: string;
    conversationId: string;
  };
  const { messageId } = (await control('POST', '/im/cards/post', {
    conversationId: group.conversationId,
    fixture: 'group_invite',
  })) as { messageId: string };
  const { services } = await signInByEmail(createMemoryStorage(), 'mira@lurq.test');
  const raw = await services.httpClient.get(`/api/im/conversations/${group.conversationId}/messages`, {
    query: { limit: 5 },
  });
  const message = parseStrict(imMessagePageSchema, raw).items.find((m) => m.messageId === messageId);
  const card = resolveCardMessagePayload(message?.displayPayload);
  if (card?.variant !== 'groupInvite') throw new Error('no invitation card');
  const session = createGroupSession(services.httpClient, { userNo: () => MIRA, baseUrl: () => 'stand-in' });
  return { services, group, card, api: session.api };
}

describe.skipIf(!STAND_IN_API)('group invitation cards against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('invites to the group of its chat: enabled there, and copy gives the link the group already has', async () => {
    const { services, group, card, api } = await invitedGroup();
    expect(card).toMatchObject({ groupNo: group.groupNo, title: 'Trail runners' });
    const island = (await services.messaging.islands.getState().refreshGroups()).find(
      (i) => i.conversationId === group.conversationId,
    );
    expect(groupInviteCardEnabled(island, group.conversationId, card.groupNo, true)).toBe(true);
    expect(groupInviteCardEnabled(island, 'conv-group-1002', card.groupNo, true)).toBe(false);

    const existing = await api.invite(group.groupNo, false);
    expect(await loadGroupInviteText(api, card.groupNo, group.conversationId, 'copy')).toBe(existing.url);
    expect(await loadGroupInviteText(api, card.groupNo, group.conversationId, 'share')).toBe(
      `Trail runners\n${existing.url}`,
    );
  });

  it.each<[string, (groupNo: string) => Promise<unknown>]>([
    ['the service closed the group', (groupNo) => control('POST', '/groups/close', { groupNo })],
    ['groups take nobody new', () => control('POST', '/groups/availability', { admissionEnabled: false })],
  ])('copies nothing once %s', async (_, change) => {
    const { group, card, api } = await invitedGroup();
    await change(group.groupNo);
    expect(await loadGroupInviteText(api, card.groupNo, group.conversationId, 'copy')).toBeNull();
  });
});
