import type { ImParticipantItem } from '@lurq/schemas';
import { cleanup } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MessageRow } from '../rows/chat-row-types';
import { renderWithServices } from '../test-support/chat-test-kit';
import { useSenderProfileOpener } from './use-sender-profile';

afterEach(() => cleanup());

const user = (participantId: string): ImParticipantItem => ({ participantId, participantType: 'USER' });
const agent: ImParticipantItem = { participantId: 'p-ai', participantType: 'AI_AGENT' };
const row = (change: Partial<MessageRow>) =>
  ({ role: 'them', system: false, senderNo: '100002', senderParticipantId: 'p-theo', ...change }) as MessageRow;

function press(kind: 'group' | 'dm', participants: ImParticipantItem[], pressed: MessageRow) {
  let open: ((r: MessageRow) => void) | undefined;
  function Probe() {
    open = useSenderProfileOpener('c1', kind, participants);
    return null;
  }
  const view = renderWithServices(<Probe />);
  const spy = vi.spyOn(view.services.stores.profileNavigation.getState(), 'openUserProfile');
  open!(pressed);
  return spy.mock.calls.map(([spec]) => spec);
}

describe('useSenderProfileOpener', () => {
  it.each([
    ['a member of a group of three', 'group', [user('p-me'), user('p-theo'), user('p-ann'), agent], row({}), false],
    ['the partner of a pair', 'group', [user('p-me'), user('p-theo'), agent], row({}), true],
  ] as const)('opens the profile of %s', (_name, kind, participants, pressed, hideMessage) => {
    expect(press(kind, [...participants], pressed)).toEqual([
      { userNo: '100002', source: 'chat_group', conversationId: 'c1', hideMessage },
    ]);
  });

  it.each([
    ['my own avatar', row({ role: 'me' })],
    ['the octopus', row({ role: 'ai', senderNo: null })],
    ['a system row', row({ system: true })],
    ['a sender without a number', row({ senderNo: null })],
  ])('opens nothing for %s', (_name, pressed) => {
    expect(press('dm', [user('p-me'), agent], pressed)).toEqual([]);
  });
});
