import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import type { ImMessage } from '@lurq/schemas';
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { defineFeature } from '../../../app/feature-api/feature-manifest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { useToastStore } from '../../../ui/toast/toast-store';
import type { MessageRow } from '../rows/chat-row-types';
import { useVoiceMenu, type VoiceMenu } from './use-voice-menu';
import { VoiceContent } from './voice-content';
import { voiceStores } from './voice-stores';

const message = (transcript?: string): ImMessage => ({
  messageId: 'm5',
  conversationId: 'c1',
  conversationSeq: 5,
  messageType: 'VOICE',
  senderParticipantId: 'p-theo',
  displayPayload: {
    audio: { url: 'https://cdn.test/a.m4a', objectKey: 'a', durationMs: 30_000, ...(transcript ? { transcript } : {}) },
  },
});

const row = (m: ImMessage): MessageRow => ({
  kind: 'message',
  id: m.messageId,
  messageId: m.messageId,
  clientMessageId: null,
  seq: 5,
  time: 0,
  messageType: 'VOICE',
  role: 'them',
  markdown: false,
  system: false,
  avatar: null,
  avatarFrame: null,
  senderNo: null,
  senderParticipantId: 'p-theo',
  text: '',
  voice: { uri: 'https://cdn.test/a.m4a', cacheKey: 'a', durationMs: 30_000, local: false, transcript: null },
  reactions: [],
  hasReactions: false,
  reactionRows: 0,
  pending: false,
  uploading: false,
  failed: false,
  retryable: true,
  message: m,
});

async function setup(
  answer: () => FakeReply | Promise<FakeReply>,
  options: { stored?: string; transcript?: string } = {},
) {
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  let calls = 0;
  const { services } = createTestComposition({
    route: (request) => {
      if (request.path.endsWith('/transcribe')) {
        calls += 1;
        return answer();
      }
      return ok(null);
    },
    storage: {
      'brivane.auth.session.v2': session,
      ...(options.stored ? { '@lurq/voice_auto_transcript_v1': options.stored } : {}),
    },
    features: [defineFeature({ name: 'chat', stores: voiceStores })],
  });
  await services.core.auth.bootstrap();
  services.core.messaging.islands.setState({ groups: [] });
  const m = message(options.transcript);
  let menu: VoiceMenu | null = null;
  function Probe() {
    menu = useVoiceMenu();
    return null;
  }
  const view = (shown: boolean) => (
    <TestProvider services={services}>
      <Probe />
      {shown ? (
        <VoiceContent
          row={{ ...row(m), voice: { ...row(m).voice!, transcript: options.transcript ?? null } }}
          pressed={false}
        />
      ) : null}
    </TestProvider>
  );
  const { rerender } = render(view(true));
  const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 20)));
  await settle();
  return {
    calls: () => calls,
    settle,
    /** Scrolls the bubble out of the list and back. */
    async scrollAwayAndBack() {
      rerender(view(false));
      await settle();
      rerender(view(true));
      await settle();
    },
    async menuToggle() {
      menu!.toggleTranscript(m);
      await settle();
    },
  };
}

const shownText = () => screen.queryByTestId('voice-transcript')?.textContent ?? null;
const toast = () => useToastStore.getState().toast?.message ?? null;

afterEach(() => {
  cleanup();
  useToastStore.getState().reset();
});

describe('voice transcripts in the chat', () => {
  it.each([
    ['fetches the text once and keeps it across scrolling', () => ok({ text: ' See you ' }), {}, 'See you', 1],
    ['shows nothing for an empty answer and does not ask again', () => ok({ text: '' }), {}, null, 1],
    [
      'shows the transcript the message carries without asking',
      () => ok({ text: 'x' }),
      { transcript: 'given' },
      'given',
      0,
    ],
    ['asks nothing while the automatic switch is off', () => ok({ text: 'x' }), { stored: '0' }, null, 0],
    [
      'shows nothing and does not retry after a failure',
      () => ({ status: 500, body: { code: 500, data: null } }),
      {},
      null,
      1,
    ],
  ])('%s', async (_case, answer, options, text, calls) => {
    const h = await setup(answer, options);
    await h.scrollAwayAndBack();
    expect(shownText()).toBe(text);
    expect(h.calls()).toBe(calls);
  });

  it('hides the text from the menu, and scrolling back does not fetch it again', async () => {
    const h = await setup(() => ok({ text: 'See you' }));
    expect(shownText()).toBe('See you');
    await h.menuToggle();
    await h.scrollAwayAndBack();
    expect(shownText()).toBeNull();
    expect(h.calls()).toBe(1);
  });

  it.each([
    ['an empty answer', () => ok({ text: '' }), 'No speech recognised'],
    [
      'a failure',
      () => ({ status: 500, body: { code: 500, data: null } }),
      "Couldn't convert to text. Try again later",
    ],
  ])('says so when a text asked for from the menu is %s', async (_case, answer, shown) => {
    const h = await setup(answer, { stored: '0' });
    await h.menuToggle();
    expect(toast()).toBe(shown);
    expect(shownText()).toBeNull();
  });
});
