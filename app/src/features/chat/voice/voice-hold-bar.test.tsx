import { makeToken } from '@lurq/core/testing';
import type { VoiceCapture } from '@lurq/core';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { defineFeature } from '../../../app/feature-api/feature-manifest';
import { useToastStore } from '../../../ui/toast/toast-store';
import { ChatComposer, type ComposerSlotApi } from '../composer/chat-composer';
import { VoiceHoldBar } from './voice-hold-bar';
import { voiceStores } from './voice-stores';

const recording = new Blob(['aac'], { type: 'audio/mp4' });
const capture: VoiceCapture = {
  start: async () => ({ stop: async () => recording, cancel: () => undefined, level: () => 0.5 }),
};

async function setup(unavailable: string | null) {
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  const { services } = createTestComposition({
    route: () => new Promise(() => undefined),
    storage: { 'brivane.auth.session.v2': session },
    features: [defineFeature({ name: 'chat', stores: voiceStores })],
  });
  await services.core.auth.bootstrap();
  const messaging = services.core.messaging;
  messaging.islands.setState({ groups: [] });
  const Bar = (props: ComposerSlotApi) => <VoiceHoldBar {...props} capture={capture} />;
  render(
    <TestProvider services={services}>
      <ChatComposer conversationId="c1" kind="group" voice={{ Bar, unavailableKey: () => unavailable }} />
    </TestProvider>,
  );
  return { pending: () => messaging.pending.getState().byConversation.c1 ?? [] };
}

const toggle = () => fireEvent.click(screen.getByRole('button', { name: 'Voice message' }));
const toast = () => useToastStore.getState().toast?.message ?? null;

// the composer's first render loads its whole tree; pay for it outside the cases
beforeAll(async () => {
  await setup(null);
  cleanup();
});
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  useToastStore.getState().reset();
  vi.useRealTimers();
});

describe('voice toggle', () => {
  it.each([
    ['a web view that cannot record toasts and stays in text mode', 'chat.voiceRecordingUnavailable', 0],
    ['a web view that records shows the hold bar', null, 1],
  ])('%s', async (_case, unavailable, bars) => {
    await setup(unavailable);
    toggle();
    expect(screen.queryAllByTestId('voice-hold-bar')).toHaveLength(bars);
    expect(toast()).toBe(bars === 0 ? "Voice recording isn't available on this device" : null);
  });
});

describe('hold to talk', () => {
  it.each([
    ['held 2 s: sends the recording as a voice message', 2120, 0, 1, null],
    ['held 0.4 s: too short, nothing sent', 520, 0, 0, 'Too short to send'],
    ['slid up 100 px: cancelled, nothing sent', 2120, 100, 0, null],
  ])('%s', async (_case, holdMs, slideUp, sent, shown) => {
    const { pending } = await setup(null);
    toggle();
    const bar = screen.getByTestId('voice-hold-bar');
    fireEvent.pointerDown(bar, { button: 0, clientY: 600, pointerId: 1 });
    await act(() => vi.advanceTimersByTimeAsync(120));
    expect(screen.getByTestId('voice-record-overlay')).toBeTruthy();
    if (slideUp) fireEvent.pointerMove(bar, { clientY: 600 - slideUp, pointerId: 1 });
    await act(() => vi.advanceTimersByTimeAsync(holdMs - 120));
    fireEvent.pointerUp(bar, { clientY: 600 - slideUp, pointerId: 1 });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByTestId('voice-record-overlay')).toBeNull();
    const voices = pending().filter((item) => item.kind === 'voice');
    expect(voices).toHaveLength(sent);
    if (sent) expect(voices[0]).toMatchObject({ durationMs: holdMs - 120, file: recording });
    expect(toast()).toBe(shown);
  });
});
