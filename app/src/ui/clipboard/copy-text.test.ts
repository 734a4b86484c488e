import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyPendingText } from './copy-text';

const readBlob = (blob: Blob) =>
  new Promise<string>((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.readAsText(blob);
  });

/** A clipboard that takes what a write hands it, as the web view's does, and notes when the write began. */
function fakeClipboard(options: { items: boolean; refuse?: boolean }) {
  const events: string[] = [];
  const copied: string[] = [];
  class FakeItem {
    constructor(readonly parts: Record<string, Promise<Blob>>) {}
  }
  vi.stubGlobal('ClipboardItem', options.items ? FakeItem : undefined);
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: {
      write: async ([item]: FakeItem[]) => {
        events.push('write');
        if (options.refuse) throw new Error('NotAllowedError');
        copied.push(await readBlob(await item!.parts['text/plain']!));
      },
      writeText: async (text: string) => {
        events.push('writeText');
        if (options.refuse) throw new Error('NotAllowedError');
        copied.push(text);
      },
    },
  });
  return { events, copied };
}

/** A text the test hands over later, noting when it did. */
function later(events: string[]) {
  let settle!: (value: string | null) => void;
  let fail!: (error: Error) => void;
  const promise = new Promise<string | null>((resolve, reject) => {
    settle = (value) => {
      events.push('text');
      resolve(value);
    };
    fail = reject;
  });
  return { promise, settle, fail };
}

afterEach(() => {
  vi.unstubAllGlobals();
  Reflect.deleteProperty(navigator, 'clipboard');
});

describe('copying a text still on its way', () => {
  it.each<[string, { items: boolean; refuse?: boolean }, string[]]>([
    // the write must begin inside the press, before the text is there
    ['the write begins at once and takes the text when it comes', { items: true }, ['write', 'text']],
    ['without clipboard items the text is copied once it came', { items: false }, ['text', 'writeText']],
  ])('%s', async (_, options, order) => {
    const { events, copied } = fakeClipboard(options);
    const text = later(events);
    const done = copyPendingText(text.promise);
    await Promise.resolve();
    text.settle('https://lurq.test/g/abc');
    expect(await done).toBe(true);
    expect(events).toEqual(order);
    expect(copied).toEqual(['https://lurq.test/g/abc']);
  });

  it.each<[string, (t: ReturnType<typeof later>) => void]>([
    ['no text', (t) => t.settle(null)],
    ['a failed fetch', (t) => t.fail(new Error('offline'))],
  ])('%s copies nothing', async (_, end) => {
    for (const items of [true, false]) {
      const { events, copied } = fakeClipboard({ items });
      const text = later(events);
      const done = copyPendingText(text.promise);
      end(text);
      expect(await done).toBe(false);
      expect(copied).toEqual([]);
    }
  });

  it('a refused write still copies the text that arrived by the selection copy', async () => {
    const { events } = fakeClipboard({ items: true, refuse: true });
    const execCommand = vi.fn(() => true);
    Object.defineProperty(document, 'execCommand', { configurable: true, value: execCommand });
    const text = later(events);
    const done = copyPendingText(text.promise);
    text.settle('https://lurq.test/g/abc');
    expect(await done).toBe(true);
    expect(execCommand).toHaveBeenCalledWith('copy');
    Reflect.deleteProperty(document, 'execCommand');
  });
});
