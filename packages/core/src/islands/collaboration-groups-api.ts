import {
  collaborationGroupListSchema,
  collaborationGroupSchema,
  groupAvailabilitySchema,
  type CollaborationGroup,
  type GroupAvailability,
  lazySchema,
} from '@lurq/schemas';
import { z } from 'zod';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

export interface GroupCallOptions {
  isContextCurrent?: () => boolean;
  signal?: AbortSignal;
}

const proposalItemSchema = lazySchema(() =>
  z.object({
    id: z.string().min(1).max(64).nullish(),
    skills: z.array(z.string().min(1).max(64)).max(11).nullish(),
    capability: z.string().nullish(),
    title: z.string().min(1).max(120),
    description: z.string().min(1).max(2000),
  }),
);

export const groupSetupProposalSchema = lazySchema(() =>
  z.object({
    availability: z.string().nullish(),
    setupProtocolVersion: z.number().int().nullish(),
    proposalId: z.string().min(1).max(64).nullish(),
    proposal: z
      .object({
        intro: z.string().max(2000).nullish(),
        welcome: z.string().max(400).nullish(),
        firstMeet: z.unknown().nullish(),
        understanding: z.string().min(1).max(8000),
        assistantRole: z.string().min(1).max(800),
        title: z.string().min(1).max(120),
        theme: z.string().min(1).max(8000),
        capabilities: z.array(proposalItemSchema).max(12),
      })
      .nullish(),
  }),
);
export type GroupSetupProposal = z.infer<typeof groupSetupProposalSchema>;

export const groupInviteSchema = lazySchema(() =>
  z.object({
    token: z.string().min(1),
    url: z.string().min(1),
    expiresAt: z.string().nullish(),
  }),
);
export type GroupInvite = z.infer<typeof groupInviteSchema>;

export const groupFriendSchema = lazySchema(() =>
  z.object({
    userNo: z.string(),
    nickname: z.string().nullish(),
    avatar: z.string().nullish(),
    privateChatTitle: z.string().nullish(),
    unavailableReason: z.string().nullish(),
  }),
);
export type GroupFriendRecord = z.infer<typeof groupFriendSchema>;

const groupPath = (groupNo: string) => `/api/groups/${encodeURIComponent(groupNo)}`;
const group = (data: unknown) => parseStrict(collaborationGroupSchema, data);

/**
 * `createCollaborationGroupApi`: the collaboration groups of the signed-in user ("/api/groups"). Every call
 * passes `options` through, so a session can bind all of them to the account they started under.
 */
export function createCollaborationGroupApi(http: HttpClient) {
  return {
    async proposal(body: { intent: string; locale: string } & Record<string, unknown>, o: GroupCallOptions = {}) {
      return parseStrict(groupSetupProposalSchema, await http.post('/api/groups/setup-proposal', { ...o, body }));
    },
    async availability(options: GroupCallOptions = {}): Promise<GroupAvailability> {
      return parseStrict(groupAvailabilitySchema, await http.get('/api/groups/availability', options));
    },
    async list(options: GroupCallOptions = {}): Promise<CollaborationGroup[]> {
      return parseStrict(collaborationGroupListSchema, await http.get('/api/groups', options));
    },
    async friends(o: GroupCallOptions = {}): Promise<GroupFriendRecord[]> {
      return parseStrict(z.array(groupFriendSchema), await http.get('/api/groups/friends', o));
    },
    get: async (groupNo: string, o: GroupCallOptions = {}) => group(await http.get(groupPath(groupNo), o)),
    create: async (body: Record<string, unknown>, o: GroupCallOptions = {}) =>
      group(await http.post('/api/groups', { ...o, body })),
    update: async (groupNo: string, body: Record<string, unknown>, o: GroupCallOptions = {}) =>
      group(await http.patch(groupPath(groupNo), { ...o, body })),
    updateWaitingProfile: async (groupNo: string, body: Record<string, unknown>, o: GroupCallOptions = {}) =>
      group(await http.patch(`${groupPath(groupNo)}/waiting-profile`, { ...o, body })),
    addMembers: async (groupNo: string, userNos: readonly string[], o: GroupCallOptions = {}) =>
      group(await http.post(`${groupPath(groupNo)}/members`, { ...o, body: { userNos } })),
    async leave(groupNo: string, o: GroupCallOptions = {}): Promise<void> {
      await http.delete(`${groupPath(groupNo)}/members/me`, o);
    },
    async remove(groupNo: string, userNo: string, o: GroupCallOptions = {}): Promise<void> {
      await http.delete(`${groupPath(groupNo)}/members/${encodeURIComponent(userNo)}`, o);
    },
    /** The group's invite; the existing unexpired one unless `regenerate` asks for a new link. */
    async invite(groupNo: string, regenerate = false, o: GroupCallOptions = {}): Promise<GroupInvite> {
      const query = { regenerate: regenerate ? 'true' : 'false' };
      return parseStrict(groupInviteSchema, await http.post(`${groupPath(groupNo)}/invite`, { ...o, query }));
    },
  };
}

export type CollaborationGroupApi = ReturnType<typeof createCollaborationGroupApi>;
