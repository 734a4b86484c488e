import { describe, expect, it } from 'vitest';
import { createGroupRequestContext } from './group-request-context.ts';

const scope = 'http://api.test|100001';
const group = (groupNo: string, membershipGeneration: number, spaceNo: string, conversationId: string) => ({
  spaceNo,
  group: { conversationId },
  directAi: { conversationId: `${conversationId}-dm` },
  collaborationGroup: { groupNo, membershipGeneration, runtimeGeneration: 2 },
});

describe('group request context', () => {
  const context = createGroupRequestContext();
  context.observe(scope, '100001', [group('G1', 3, 's1', 'c1'), group('G2', 1, 's2', 'c2')]);
  context.observe(scope, '100001', {
    items: [
      {
        conversationId: 'c1',
        messageId: 'm1',
        payload: { collaborationGroup: { groupNo: 'X', membershipGeneration: 9 } },
      },
    ],
  });

  it.each([
    ['a path naming one group', '/api/im/conversations/c1/read', undefined, undefined, 'G1:3:2'],
    ['the private chat of the group', '/api/im/conversations/c1-dm/read', undefined, undefined, 'G1:3:2'],
    ['a message learned through its conversation', '/api/im/messages/m1/recall', undefined, undefined, 'G1:3:2'],
    ['a body naming the space', '/api/notes', { spaceNo: 's2' }, undefined, 'G2:1:2'],
    [
      'a batch of messages',
      '/api/im/messages/sendBatch',
      { messages: [{ conversationId: 'c2' }] },
      undefined,
      'G2:1:2',
    ],
    ['two different groups', '/api/x/c1', { conversationId: 'c2' }, undefined, null],
    ['nothing known', '/api/im/conversations/zz/read', undefined, undefined, null],
    ['a group inside a payload is not learned', '/api/x/X', undefined, undefined, null],
  ])('%s', (_name, path, body, query, expected) => {
    expect(context.headerFor(scope, path, body, query)).toBe(expected);
  });

  it('keeps nothing across scopes and refuses older generations', () => {
    const fresh = createGroupRequestContext();
    fresh.observe(scope, '100001', group('G1', 3, 's1', 'c1'));
    fresh.observe(scope, '100001', group('G1', 2, 's1', 'c1'));
    expect(fresh.headerFor(scope, '/a/c1', undefined, undefined)).toBe('G1:3:2');
    expect(fresh.headerFor('http://api.test|100002', '/a/c1', undefined, undefined)).toBeNull();
    fresh.observe('http://api.test|100002', '100002', {});
    expect(fresh.headerFor(scope, '/a/c1', undefined, undefined)).toBeNull();
  });
});
