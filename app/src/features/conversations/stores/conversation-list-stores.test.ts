import type { CollaborationGroup, GroupAvailability } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { createGroupCreationStore } from './conversation-list-stores';

const availability = (enabled: boolean): GroupAvailability => ({
  enabled,
  admissionEnabled: true,
  aiAvailability: 'READY',
});

const group = (groupNo: string, state: CollaborationGroup['state']): CollaborationGroup => ({
  groupNo,
  state,
  ownerUserNo: 'u1',
  members: [],
  memberLimit: 4,
  revision: 0,
  runtimeGeneration: 1,
  aiAvailability: 'READY',
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('group creation on the list', () => {
  it('counts as available before the first answer and shows only the groups that wait', async () => {
    const api = {
      availability: vi.fn(async () => availability(true)),
      list: vi.fn(async () => [group('w1', 'WAITING'), group('a1', 'ACTIVE'), group('w2', 'WAITING')]),
    };
    const store = createGroupCreationStore(api);
    expect(store.getState().enabled).toBe(true);
    await store.getState().refresh();
    expect(store.getState().waiting.map((g) => g.groupNo)).toEqual(['w1', 'w2']);
  });

  it('hides the waiting groups and asks for no list once creation is switched off', async () => {
    const api = {
      availability: vi.fn(async () => availability(true)),
      list: vi.fn(async () => [group('w1', 'WAITING')]),
    };
    const store = createGroupCreationStore(api);
    await store.getState().refresh();
    api.availability.mockResolvedValue(availability(false));
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ enabled: false, waiting: [] });
    expect(api.list).toHaveBeenCalledTimes(1);
  });

  it('keeps what it shows when a read fails, and drops an answer that arrives after a reset', async () => {
    const late = deferred<GroupAvailability>();
    const api = { availability: vi.fn(async () => availability(false)), list: vi.fn(async () => []) };
    const store = createGroupCreationStore(api);
    await store.getState().refresh();
    api.availability.mockRejectedValueOnce(new Error('offline'));
    await store.getState().refresh();
    expect(store.getState().enabled).toBe(false);

    api.availability.mockReturnValueOnce(late.promise);
    const running = store.getState().refresh();
    store.getState().reset();
    late.resolve(availability(false));
    await running;
    expect(store.getState().enabled).toBe(true);
  });
});
