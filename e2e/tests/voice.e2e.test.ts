import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  API_URL,
  openPath,
  pageText,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const BOOK_CLUB = 'conv-group-1002';
const THEO = '100002';

/** Moves the pointer to a point and presses (`down`) or releases the left button there. */
async function pointer(session: Session, point: { x: number; y: number }, down: boolean): Promise<void> {
  const response = await fetch(`${session.url}/actions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', origin: 'viewport', x: point.x, y: point.y },
            { type: down ? 'pointerDown' : 'pointerUp', button: 0 },
          ],
        },
      ],
    }),
  });
  if (!response.ok) throw new Error(`actions failed: HTTP ${response.status} ${await response.text()}`);
  if (!down) await fetch(`${session.url}/actions`, { method: 'DELETE' });
}

interface JournalEntry {
  path: string;
  method?: string;
  body?: unknown;
}

describe('voice messages in the shell', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  const session = () => signedIn.shell.session;

  beforeAll(async () => {
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
  }, 120_000);

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
  });

  beforeEach(async () => {
    await standIn.control('POST', '/voice/config', { fail: false });
  });

  /** Theo's voice in Book club; `file` is one of the stand-in's voices. */
  const voiceFromTheo = async (file: string, durationMs = 3000) =>
    (
      await standIn.control<{ messageId: string }>('POST', '/im/insert', {
        conversationId: BOOK_CLUB,
        sender: THEO,
        messageType: 'VOICE',
        payloadSchema: 'text.voice.v1',
        payload: { audio: { url: `${API_URL}/assets/voice/${file}`, durationMs } },
      })
    ).messageId;

  const bubble = (messageId: string) =>
    `[data-testid="chat-message-row"][data-message-id="${messageId}"] [data-testid="voice-bubble"]`;
  const playing = (messageId: string) =>
    session().execute<string | null>(
      'return document.querySelector(arguments[0])?.getAttribute("data-playing") ?? null',
      [bubble(messageId)],
    );
  // The rows settle while the chat opens: the bubble is pressed (a real click: playback needs a user's gesture)
  // once it stays in one place.
  const press = async (messageId: string) => {
    let last = '';
    await waitUntil(async () => {
      const rect = await session().execute<string | null>(
        `const bubble = document.querySelector(arguments[0]);
         if (!bubble || bubble.disabled) return null;
         bubble.scrollIntoView({ block: 'center' });
         const r = bubble.getBoundingClientRect();
         return [r.left, r.top, r.width, r.height].map(Math.round).join();`,
        [bubble(messageId)],
      );
      const still = rect !== null && rect === last;
      last = rect ?? '';
      return still ? true : null;
    }, 'the voice bubble to settle');
    await session().click(await session().findCss(bubble(messageId)));
  };
  const rightClickBubble = (messageId: string) =>
    session().execute(
      `const bubble = document.querySelector(arguments[0]);
       bubble.scrollIntoView({ block: 'center' });
       const r = bubble.getBoundingClientRect();
       const at = { bubbles: true, cancelable: true, button: 2, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 };
       bubble.dispatchEvent(new MouseEvent('contextmenu', at));`,
      [bubble(messageId)],
    );
  // The menu offers the action once the voice's transcript is settled: right-clicked again until it does.
  const fromMenu = (messageId: string, action: string) =>
    waitUntil(async () => {
      await rightClickBubble(messageId);
      await new Promise((resolve) => setTimeout(resolve, 200));
      return session().execute<true | null>(
        `const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
         if (!button) {
           document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
           return null;
         }
         button.click();
         return true;`,
        [action],
      );
    }, `"${action}" in the menu`);
  const transcribeCalls = async (messageId: string) =>
    (await standIn.control<JournalEntry[]>('GET', '/journal')).filter((entry) =>
      entry.path.includes(`/messages/${messageId}/transcribe`),
    ).length;
  const openBookClub = async () => {
    await openPath(session(), `/chat/group/${BOOK_CLUB}`);
    await waitUntil(
      () =>
        session()
          .findCss('[data-testid="chat-screen"]')
          .catch(() => null),
      'Book club',
    );
  };

  it('plays one voice at a time: B stops A, and B stops on a second press', async () => {
    const a = await voiceFromTheo('voice-b.m4a', 5000);
    const b = await voiceFromTheo('voice-b.m4a', 5000);
    await openBookClub();
    await press(a);
    await waitUntil(async () => ((await playing(a)) === 'true' ? true : null), 'A to play');
    await press(b);
    await waitUntil(async () => ((await playing(b)) === 'true' ? true : null), 'B to play');
    expect(await playing(a)).toBe('false');
    await press(b);
    await waitUntil(async () => ((await playing(b)) === 'false' ? true : null), 'B to stop');
  }, 60_000);

  it('gives up on a voice that never starts and says so', async () => {
    const stuck = await voiceFromTheo('voice-a.m4a');
    await standIn.control('POST', '/faults', { path: '/assets/voice/voice-a.m4a', delayMs: 30_000, times: 20 });
    try {
      await openBookClub();
      await press(stuck);
      await waitUntil(
        async () => ((await pageText(session())).includes("Couldn't play this voice message") ? true : null),
        'the failure toast',
        15_000,
      );
      expect(await playing(stuck)).toBe('false');
    } finally {
      await standIn.control('DELETE', '/faults');
    }
  }, 60_000);

  it('fetches a transcript once, shows nothing for silence, and toasts a failed conversion', async () => {
    await openBookClub();
    const spoken = await voiceFromTheo('voice-a.m4a');
    const silent = await voiceFromTheo('voice-b.m4a');
    await standIn.control('POST', '/voice/config', { messageId: silent, text: '' });
    const transcriptOf = (messageId: string) =>
      session().execute<string | null>(
        `return document.querySelector(arguments[0])?.closest('[data-testid="chat-message-row"]')
           ?.querySelector('[data-testid="voice-transcript"]')?.textContent ?? null`,
        [bubble(messageId)],
      );
    await waitUntil(() => transcriptOf(spoken), 'the transcript of the spoken voice');
    await waitUntil(async () => ((await transcribeCalls(silent)) === 1 ? true : null), 'the silent voice’s request');

    // scrolled far away (the rows leave the page) and back: nothing is asked again
    const scrollTo = (where: 'top' | 'bottom') =>
      session().execute(
        `const list = document.querySelector('[data-testid="chat-message-list"]');
         list.scrollTop = arguments[0] === 'top' ? 0 : list.scrollHeight;`,
        [where],
      );
    await scrollTo('top');
    await waitUntil(
      async () =>
        (await session()
          .findCss(bubble(spoken))
          .catch(() => null))
          ? null
          : true,
      'the voices to leave the page',
    );
    await scrollTo('bottom');
    await waitUntil(() => transcriptOf(spoken), 'the spoken voice and its transcript again');
    expect(await transcribeCalls(spoken)).toBe(1);
    expect(await transcribeCalls(silent)).toBe(1);
    expect(await transcriptOf(silent)).toBeNull();

    // hidden from the menu, it stays hidden when the voice comes back into view, and nothing is asked again
    await fromMenu(spoken, 'Hide text');
    await waitUntil(async () => ((await transcriptOf(spoken)) === null ? true : null), 'the transcript to hide');
    await scrollTo('top');
    await waitUntil(
      async () =>
        (await session()
          .findCss(bubble(spoken))
          .catch(() => null))
          ? null
          : true,
      'the voices to leave the page again',
    );
    await scrollTo('bottom');
    await waitUntil(
      () =>
        session()
          .findCss(bubble(spoken))
          .catch(() => null),
      'the spoken voice again',
    );
    expect(await transcriptOf(spoken)).toBeNull();
    expect(await transcribeCalls(spoken)).toBe(1);

    // a failed conversion from the menu says so
    const failing = await voiceFromTheo('voice-a.m4a');
    await standIn.control('POST', '/voice/config', { fail: true });
    await waitUntil(async () => ((await transcribeCalls(failing)) >= 1 ? true : null), 'the automatic request');
    await fromMenu(failing, 'Convert to text');
    await waitUntil(
      async () => ((await pageText(session())).includes("Couldn't convert to text. Try again later") ? true : null),
      'the failure toast',
    );
  }, 90_000);

  it('records a voice from the microphone, sends it as AAC in MP4, and plays it back', async () => {
    await openBookClub();
    const since = (await standIn.control<{ serial: number }[]>('GET', '/journal')).at(-1)?.serial ?? 0;
    await waitUntil(
      () =>
        session().execute<true | null>(
          `const toggle = document.querySelector('[aria-label="Voice message"]');
           if (!toggle) return null;
           toggle.click();
           return true;`,
        ),
      'the voice toggle',
    );
    await waitUntil(
      () =>
        session()
          .findCss('[data-testid="voice-hold-bar"]')
          .catch(() => null),
      'the hold bar',
    );
    const point = await session().execute<{ x: number; y: number }>(
      `const r = document.querySelector('[data-testid="voice-hold-bar"]').getBoundingClientRect();
       return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    );
    // held until the overlay's clock shows two seconds recorded, then released to send
    await pointer(session(), point, true);
    await waitUntil(
      async () =>
        /0:0[2-9]/.test(
          (await session().execute<string | null>(
            'return document.querySelector(\'[data-testid="voice-record-time"]\')?.textContent ?? null',
          )) ?? '',
        )
          ? true
          : null,
      'two seconds recorded',
    );
    await pointer(session(), point, false);
    const sent = await waitUntil(async () => {
      const entries = await standIn.control<(JournalEntry & { serial: number })[]>('GET', `/journal?since=${since}`);
      const send = entries.find(
        (entry) =>
          entry.path === '/api/im/messages/send' && (entry.body as { messageType?: string })?.messageType === 'VOICE',
      );
      return send ? (send.body as { payload: { audio: { url: string; durationMs: number } } }) : null;
    }, 'the voice send');
    expect(sent.payload.audio.durationMs).toBeGreaterThan(1000);
    const audio = await fetch(sent.payload.audio.url);
    expect(audio.headers.get('content-type')).toBe('audio/mp4');
    const bytes = Buffer.from(await audio.arrayBuffer());
    expect(bytes.subarray(4, 8).toString('latin1')).toBe('ftyp');

    const mine = '[data-testid="chat-message-row"][data-role="me"] [data-testid="voice-bubble"]';
    await waitUntil(
      () =>
        session().execute<true | null>(
          `return [...document.querySelectorAll(arguments[0])].at(-1)?.disabled === false ? true : null`,
          [mine],
        ),
      'the sent voice to be playable',
    );
    await session().execute('[...document.querySelectorAll(arguments[0])].at(-1).click()', [mine]);
    await waitUntil(
      () =>
        session().execute<true | null>(
          `return [...document.querySelectorAll(arguments[0])].at(-1)?.getAttribute('data-playing') === 'true' ? true : null`,
          [mine],
        ),
      'the sent voice to play',
    );
  }, 60_000);
});
