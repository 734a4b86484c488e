import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { journalSerial, journalSince } from '../im/test-support/stand-in-messaging.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { addCustomMemeBatch, type CustomMemeAsset, type CustomMemeCodec } from './custom-meme-batch.ts';
import { customMemeBatchDeps } from './custom-meme-deps.ts';
import { createCustomMemeStore } from './custom-meme-store.ts';

const MIRA = 'mira@lurq.test';
const SESSION = '/api/meme/custom/upload-session';

const servesMemes = STAND_IN_API ? ((await control('GET', '/routes')) as string[]).includes(`POST ${SESSION}`) : false;

/** Stands in for the phone apps' codec: every picture comes out as a small still WebP. */
const fakeCodec: CustomMemeCodec = {
  prepareStaticImage: async ({ file }) => ({
    file: new Blob([new Uint8Array(await file.arrayBuffer())], { type: 'image/webp' }),
    contentType: 'image/webp',
    width: 240,
    height: 240,
    frameCount: 1,
    frameRate: 1,
    durationMs: 0,
  }),
  prepareAnimatedImage: () => Promise.reject(new Error('not used here')),
};

const picks = (n: number): CustomMemeAsset[] =>
  Array.from({ length: n }, (_, i) => ({ file: new Blob([`RIFF....WEBPVP8 picture ${i}`], { type: 'image/webp' }) }));

describe.skipIf(!servesMemes)('adding custom stickers against the stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
    await control('POST', '/memes/config', {});
  });
  afterEach(async () => {
    await control('POST', '/memes/config', {});
  });

  async function page(codec: CustomMemeCodec | null) {
    const { services } = await signInByEmail(createMemoryStorage(), MIRA);
    const userNo = services.auth.store.getState().session?.userNo ?? '';
    const store = createCustomMemeStore({ storage: services.storage, scope: () => ({ environment: 'prod', userNo }) });
    const deps = customMemeBatchDeps(services.messaging.imApi, store, codec);
    return { services, store, run: (assets: CustomMemeAsset[]) => addCustomMemeBatch(deps, { assets }) };
  }

  it('opens a session, puts the file to the signed address and completes: the new sticker comes first', async () => {
    const { services, store, run } = await page(fakeCodec);
    const result = await run(picks(1));
    expect(result).toMatchObject({ added: 1, failed: 0, unprocessed: 0 });
    const [added] = store.getState().memes;
    const groups = await services.messaging.imApi.memes.catalog();
    const custom = groups.find((g) => g.custom);
    expect(custom?.memes[0]?.id).toBe(added?.id);
    const picture = await fetch(added!.url);
    expect(await picture.text()).toBe('RIFF....WEBPVP8 picture 0');
  });

  it('stops at "custom meme limit reached" on the 3rd of 5, counting it and the rest as failed', async () => {
    const { services, run } = await page(fakeCodec);
    const before = (await services.messaging.imApi.memes.catalog()).find((g) => g.custom)?.memes.length ?? 0;
    await control('POST', '/memes/config', { limit: before + 2 });
    const since = await journalSerial();
    const result = await run(picks(5));
    expect(result).toMatchObject({ added: 2, failed: 3, unprocessed: 0 });
    expect(result.failures).toEqual({ 'chat.customMemeLimitReached': 3 });
    expect(await journalSince(since, SESSION)).toHaveLength(3);
  });

  it('takes at most 10 of 12 picks and counts the other 2 as over the pick limit', async () => {
    const { run } = await page(fakeCodec);
    const result = await run(picks(12));
    expect(result).toMatchObject({ added: 10, failed: 2 });
    expect(result.failures).toEqual({ 'chat.customMemePickLimitReached': 2 });
  });

  it('without a codec stops at the first picture and leaves the others unprocessed, asking nothing of the server', async () => {
    const { run } = await page(null);
    const since = await journalSerial();
    const result = await run(picks(3));
    expect(result).toMatchObject({ added: 0, failed: 1, unprocessed: 2 });
    expect(result.failures).toEqual({ 'chat.customMemeAddFailed': 1 });
    expect(await journalSince(since, SESSION)).toHaveLength(0);
  });
});
