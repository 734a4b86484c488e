import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { parseJpegExifTags } from '../media/exif-read.ts';
import { createImageUploader } from '../media/image-upload.ts';
import { pageStorageFetch } from '../media/signed-upload.ts';
import { fakeJpeg, withJpegMetadata } from '../media/test-support/exif-writer.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, STAND_IN_API } from '../testing/stand-in.ts';
import { createChatSession } from './chat/chat-session.ts';
import { journalSerial, journalSince, openPage, sendAs, sleep, waitFor } from './test-support/stand-in-messaging.ts';

const MIRA = 'mira@lurq.test';
const THEO = '100002';
const PAIR = 'conv-group-1001';
const BOOK_CLUB = 'conv-group-1002';
const SEND = '/api/im/messages/send';
const SEND_BATCH = '/api/im/messages/sendBatch';
const SPACES = '/api/spaces';
const messagesPath = (id: string) => `/api/im/conversations/${id}/messages`;

type Page = Awaited<ReturnType<typeof openPage>>;

// Until the stand-in serves the messaging routes (a build before its messaging service), there is nothing to test.
const servesMessaging = STAND_IN_API
  ? ((await control('GET', '/routes')) as string[]).includes('POST /api/im/messages/sendBatch')
  : false;

describe.skipIf(!servesMessaging)('messaging against the stand-in', () => {
  let page: Page | null = null;

  beforeEach(async () => {
    await control('POST', '/reset');
    for (const spaceNo of ['1001', '1002', '1004']) await control('POST', '/im/agent', { spaceNo, mode: 'off' });
  });

  afterEach(async () => {
    await page?.close();
    page = null;
  });

  const idle = (p: Page, conversationId: string) =>
    waitFor(
      () => (p.messaging.pending.getState().byConversation[conversationId] ?? []).length === 0,
      'the sends to settle',
    );

  it('sends three texts typed within 1.5 s as one batch, and a quoted fourth alone after it', async () => {
    page = await openPage(MIRA);
    const [quoted] = (await page.messaging.imApi.fetchMessages(PAIR, { limit: 1 })).items;
    const since = await journalSerial();
    page.messaging.send.send(PAIR, 'one');
    await sleep(400);
    page.messaging.send.send(PAIR, 'two');
    await sleep(400);
    page.messaging.send.send(PAIR, 'three');
    page.messaging.send.send(PAIR, 'four', { messageId: quoted!.messageId });
    await idle(page, PAIR);
    const sends = [...(await journalSince(since, SEND_BATCH)), ...(await journalSince(since, SEND))].sort(
      (a, b) => a.serial - b.serial,
    );
    const texts = sends.map((entry) => {
      const body = entry.body as { messages?: Array<{ payload: { text: string } }>; payload?: { text: string } };
      return [entry.pattern, ...(body.messages ? body.messages.map((m) => m.payload.text) : [body.payload?.text])];
    });
    expect(texts).toEqual([
      [SEND_BATCH, 'one', 'two', 'three'],
      [SEND, 'four'],
    ]);
    expect((sends[1]!.body as { quotedMessageId?: string }).quotedMessageId).toBe(quoted!.messageId);
  });

  it('sends to a collaboration group with its group context header', async () => {
    page = await openPage(MIRA);
    await page.messaging.islands.getState().refreshGroups();
    const since = await journalSerial();
    page.messaging.send.send(BOOK_CLUB, 'for the group');
    await idle(page, BOOK_CLUB);
    const [batch] = await journalSince(since, SEND_BATCH, 'POST');
    expect(batch?.groupContext).toBe('g1002:1:1');
  });

  it('stores a text typed before a sticker first', async () => {
    page = await openPage(MIRA);
    const textId = page.messaging.send.send(PAIR, 'before the dice');
    const stickerId = page.messaging.send.sendRandomSticker(PAIR, 'dice');
    await idle(page, PAIR);
    const { items } = await page.messaging.imApi.fetchMessages(PAIR, { limit: 5 });
    const seqOf = (clientMessageId: string | null) =>
      items.find((m) => m.clientMessageId === clientMessageId)?.conversationSeq ?? -1;
    expect(seqOf(textId)).toBeGreaterThan(0);
    expect(seqOf(stickerId)).toBe(seqOf(textId) + 1);
  });

  it('stores one message when the connection is cut during the send and the send is retried', async () => {
    page = await openPage(MIRA);
    // the cut takes the socket too, so no echo of the stored message arrives before the retry
    await control('POST', '/ws/config', { refuseUpgrades: 1000 });
    await control('POST', '/ws/drop', { userNo: '100001' });
    await control('POST', '/faults', { path: `${SEND}*`, drop: true, times: 1 });
    const id = page.messaging.send.send(PAIR, 'cut off')!;
    await waitFor(() => page!.messaging.pending.getState().find(PAIR, id)?.status === 'failed', 'the send to fail');
    page.messaging.send.retry(PAIR, id);
    await idle(page, PAIR);
    const { items } = await page.messaging.imApi.fetchMessages(PAIR, { limit: 10 });
    expect(items.filter((m) => m.clientMessageId === id)).toHaveLength(1);
    expect(
      page.messaging.cache.getState().byConversation[PAIR]?.messages.filter((m) => m.clientMessageId === id),
    ).toHaveLength(1);
  }, 60_000);

  it('shows the island text and offers no retry when the island refuses text (43101)', async () => {
    const cross = {
      spaceNo: '1004',
      remote: true,
      capabilitiesVersion: 1,
      capabilities: ['group_chat', 'text', 'quote'],
    };
    await control('POST', '/spaces/cross-region', cross);
    page = await openPage(MIRA);
    const island = (await page.messaging.islands.getState().refreshGroups()).find((i) => i.spaceNo === '1004')!;
    await control('POST', '/spaces/cross-region', { ...cross, capabilitiesVersion: 2, capabilities: ['group_chat'] });
    const since = await journalSerial();
    const id = page.messaging.send.send(island.conversationId, 'hello across')!;
    await waitFor(
      () => page!.messaging.pending.getState().find(island.conversationId, id)?.status === 'failed',
      'the refusal',
    );
    expect(page.messaging.pending.getState().find(island.conversationId, id)?.retryable).toBe(false);
    expect(page.notices).toContain("This island doesn't support this yet");
    await waitFor(async () => (await journalSince(since, SPACES, 'GET')).length > 0, 'the island list to refresh');
  });

  it('reloads the island list once, about 800 ms after ten accepted messages within half a second', async () => {
    page = await openPage(MIRA);
    await sleep(1500);
    const since = await journalSerial();
    for (let i = 0; i < 10; i += 1) {
      await sendAs(THEO, BOOK_CLUB, `burst ${i}`);
      await sleep(40);
    }
    const lastAt = Date.now();
    const [reload] = await waitFor(async () => {
      const gets = await journalSince(since, SPACES, 'GET');
      return gets.length > 0 ? gets : null;
    }, 'the list reload');
    const delay = reload!.at - lastAt;
    expect(delay).toBeGreaterThanOrEqual(600);
    expect(delay).toBeLessThan(1600);
    await sleep(1500);
    expect(await journalSince(since, SPACES, 'GET')).toHaveLength(1);
  });

  it('pulls a closed cached conversation 650 behind in exactly 5 pages of 100, then leaves it for a cold pull', async () => {
    page = await openPage(MIRA);
    const chat = createChatSession(PAIR, page.messaging.chatDeps);
    chat.open();
    await waitFor(() => chat.state.getState().phase === 'ready', 'the chat to open');
    chat.close();
    await control('POST', '/im/bulk-insert', { conversationId: PAIR, count: 650, sender: THEO });
    const since = await journalSerial();
    await sendAs(THEO, PAIR, 'the newest');
    await waitFor(() => page!.messaging.cache.getState().byConversation[PAIR]?.needsColdPull, 'the cold-pull mark');
    const pages = await journalSince(since, messagesPath(PAIR).replace(PAIR, '{conversationId}'), 'GET');
    expect(pages.map((entry) => entry.query.limit)).toEqual(['100', '100', '100', '100', '100']);
    const afters = pages.map((entry) => Number(entry.query.afterSeq));
    expect(afters.slice(1).map((after, i) => after - afters[i]!)).toEqual([100, 100, 100, 100]);
  });

  it("prefetches Mira's group and AI chats newest first in one batch pull", async () => {
    await control('POST', '/launch/settings', {
      userNo: '100001',
      settings: { imPrefetchConfig: { enabledV2: true } },
    });
    page = await openPage(MIRA);
    await page.services.launch.getState().sync('100001');
    const since = await journalSerial();
    await page.messaging.conversations.getState().load();
    const [pull] = await waitFor(async () => {
      const pulls = await journalSince(since, '/api/im/messages/batch-pull', 'POST');
      return pulls.length ? pulls : null;
    }, 'the prefetch');
    const body = pull!.body as { items: { conversationId: string }[]; limit: number; includeParticipants: boolean };
    const islands = page.messaging.islands.getState().groups ?? [];
    const expected = islands
      .flatMap((island, index) => [
        { id: island.conversationId, at: Date.parse(island.lastMessageAt ?? '') || 0, index: index * 2 },
        ...(island.directAi
          ? [
              {
                id: island.directAi.conversationId,
                at: Date.parse(island.directAi.lastMessageAt ?? '') || 0,
                index: index * 2 + 1,
              },
            ]
          : []),
      ])
      .sort((a, b) => b.at - a.at || a.index - b.index)
      .map((entry) => entry.id);
    expect(body.items.map((item) => item.conversationId)).toEqual(expected);
    expect(body).toMatchObject({ limit: 15, includeParticipants: true });
    await sleep(500);
    expect(await journalSince(since, '/api/im/messages/batch-pull', 'POST')).toHaveLength(1);
  });

  it('keeps a failed send across a page reload and offers it again', async () => {
    const memory = createMemoryStorage();
    page = await openPage(MIRA, memory);
    await control('POST', '/im/send-faults', { times: 1, status: 500, code: 500, message: 'boom' });
    const id = page.messaging.send.send(PAIR, 'keep me')!;
    await waitFor(() => page!.messaging.pending.getState().find(PAIR, id)?.status === 'failed', 'the send to fail');
    await page.close();
    page = await openPage(MIRA, memory, true);
    const kept = await waitFor(() => page!.messaging.pending.getState().find(PAIR, id), 'the kept send');
    expect(kept).toMatchObject({ status: 'failed', text: 'keep me' });
    page.messaging.send.retry(PAIR, id);
    await idle(page, PAIR);
    const { items } = await page.messaging.imApi.fetchMessages(PAIR, { limit: 3 });
    expect(items.some((m) => m.clientMessageId === id)).toBe(true);
  });

  it('marks everything read, and a new message is unread again', async () => {
    page = await openPage(MIRA);
    await page.messaging.conversations.getState().load();
    const result = await page.messaging.unread.markAllConversationsRead();
    expect(result.total).toBeGreaterThan(0);
    expect(result.failed).toBe(0);
    const unread = () =>
      page!.messaging.conversations.getState().groups.find((i) => i.conversationId === BOOK_CLUB)?.unreadCount;
    expect(unread()).toBe(0);
    await sendAs(THEO, BOOK_CLUB, 'are you there?');
    await waitFor(() => unread() === 1, 'the new message to count');
  });

  describe('image upload', () => {
    const uploader = (page: Page) =>
      createImageUploader({
        api: page.services.uploadApi,
        codec: {
          decode: () => Promise.reject(new Error('no canvas here')),
          encodeJpeg: () => Promise.reject(new Error('no canvas here')),
        },
        post: pageStorageFetch,
        animatedBudget: () => ({ maxBytes: 1, maxPixels: 1 }),
      });
    const photo = () =>
      new Blob(
        [
          withJpegMetadata(
            fakeJpeg(800, 600, 100_000),
            { gps: { lat: 52.52, lng: 13.4 }, make: 'Lurq' },
            true,
          ) as BlobPart,
        ],
        {
          type: 'image/jpeg',
        },
      );

    it('stores a photo without its location, posted without the bearer token', async () => {
      page = await openPage(MIRA);
      const result = await uploader(page).uploadImageFile({
        scene: 'message_image',
        file: photo(),
        fileName: 'p.jpg',
        conversationId: PAIR,
      });
      const stored = (await control('GET', `/oss/object?key=${encodeURIComponent(result.objectKey)}`)) as {
        base64: string;
        authorizationSeen: boolean;
      };
      const bytes = new Uint8Array(Buffer.from(stored.base64, 'base64'));
      expect(stored.authorizationSeen).toBe(false);
      expect(parseJpegExifTags(bytes)).toMatchObject({ make: 'Lurq' });
      expect(parseJpegExifTags(bytes)?.gpsLatitude).toBeUndefined();
      expect(Buffer.from(bytes).toString('latin1')).not.toMatch(/GPSLatitude|GPSLongitude/);
    });

    it('fails with UPLOAD_FAILED naming the status and the answer when the store denies it', async () => {
      page = await openPage(MIRA);
      await control('POST', '/oss/config', { deny: true });
      const run = uploader(page).uploadImageFile({ scene: 'message_image', file: photo(), fileName: 'p.jpg' });
      await expect(run).rejects.toMatchObject({
        code: 'UPLOAD_FAILED',
        message: expect.stringMatching(/403[\s\S]*denied/),
      });
    });
  });
});
