import {
  collaborationGroupListSchema,
  groupAvailabilitySchema,
  type CollaborationGroup,
  type GroupAvailability,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

export interface GroupCallOptions {
  isContextCurrent?: () => boolean;
  signal?: AbortSignal;
}

/** `createCollaborationGroupApi`: the collaboration groups of the signed-in user ("/api/groups"). */
export function createCollaborationGroupApi(http: HttpClient) {
  return {
    async availability(options: GroupCallOptions = {}): Promise<GroupAvailability> {
      return parseStrict(groupAvailabilitySchema, await http.get('/api/groups/availability', options));
    },
    async list(options: GroupCallOptions = {}): Promise<CollaborationGroup[]> {
      return parseStrict(collaborationGroupListSchema, await http.get('/api/groups', options));
    },
  };
}

export type CollaborationGroupApi = ReturnType<typeof createCollaborationGroupApi>;
