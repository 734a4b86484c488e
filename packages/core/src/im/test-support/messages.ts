import type { ImMessage } from '@lurq/schemas';

let counter = 0;

/** A message record; `seq` doubles as the id unless given. */
export function makeMessage(seq: number, overrides: Partial<ImMessage> = {}): ImMessage {
  counter += 1;
  return {
    messageId: `m${seq}`,
    conversationId: 'c1',
    conversationSeq: seq,
    messageType: 'TEXT',
    currentVersion: 1,
    displayStatus: 'NORMAL',
    displayPayload: { text: `text ${seq}` },
    displayTextPreview: `text ${seq}`,
    senderParticipantId: 'p-other',
    serverReceivedAt: new Date(Date.UTC(2026, 0, 1) + counter * 1000).toISOString(),
    ...overrides,
  };
}

export function makeImageMessage(
  seq: number,
  image: Record<string, unknown>,
  overrides: Partial<ImMessage> = {},
): ImMessage {
  return makeMessage(seq, {
    messageType: 'IMAGE',
    displayPayload: { image },
    displayTextPreview: '[image]',
    ...overrides,
  });
}

export const range = (from: number, to: number): ImMessage[] =>
  Array.from({ length: to - from + 1 }, (_, i) => makeMessage(from + i));
