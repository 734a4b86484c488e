import { describe, expect, it, vi } from 'vitest';
import { createOlderPageGate } from './older-page-gate';

function gateWith(answers: boolean[], options: { hasMore?: boolean; loading?: boolean } = {}) {
  const onFailure = vi.fn();
  const loadOlder = vi.fn(() => Promise.resolve(answers.shift() ?? true));
  const gate = createOlderPageGate({
    hasMoreOlder: () => options.hasMore ?? true,
    loadingOlder: () => options.loading ?? false,
    loadOlder,
    onFailure,
  });
  return { gate, loadOlder, onFailure };
}

describe('loading older pages while scrolling', () => {
  it('tells of a failure once per gesture and tries again on the next gesture', async () => {
    const { gate, loadOlder, onFailure } = gateWith([false, false]);
    await gate.request();
    await gate.request();
    await gate.request();
    expect(loadOlder).toHaveBeenCalledTimes(1);
    expect(onFailure).toHaveBeenCalledTimes(1);

    gate.gestureStarted();
    await gate.request();
    await gate.request();
    expect(loadOlder).toHaveBeenCalledTimes(2);
    expect(onFailure).toHaveBeenCalledTimes(2);
  });

  it('keeps loading page after page while they succeed', async () => {
    const { gate, loadOlder, onFailure } = gateWith([true, true, true]);
    await gate.request();
    await gate.request();
    await gate.request();
    expect(loadOlder).toHaveBeenCalledTimes(3);
    expect(onFailure).not.toHaveBeenCalled();
  });

  it('asks once while a page is on its way', async () => {
    let finish!: (ok: boolean) => void;
    const loadOlder = vi.fn(() => new Promise<boolean>((resolve) => (finish = resolve)));
    const gate = createOlderPageGate({
      hasMoreOlder: () => true,
      loadingOlder: () => false,
      loadOlder,
      onFailure: vi.fn(),
    });
    const first = gate.request();
    await gate.request();
    finish(true);
    await first;
    expect(loadOlder).toHaveBeenCalledTimes(1);
  });

  it('recovers from a load that threw instead of answering', async () => {
    const loadOlder = vi.fn().mockRejectedValueOnce(new Error('boom')).mockResolvedValue(true);
    const gate = createOlderPageGate({
      hasMoreOlder: () => true,
      loadingOlder: () => false,
      loadOlder,
      onFailure: vi.fn(),
    });
    await expect(gate.request()).rejects.toThrow('boom');
    await gate.request();
    expect(loadOlder).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['nothing older is left', { hasMore: false }],
    ['the engine is already loading', { loading: true }],
  ])('asks for nothing when %s', async (_name, options) => {
    const { gate, loadOlder, onFailure } = gateWith([false], options);
    await gate.request();
    expect(loadOlder).not.toHaveBeenCalled();
    expect(onFailure).not.toHaveBeenCalled();
  });

  it('says nothing when a failed page turns out to have been the last one', async () => {
    let more = true;
    const onFailure = vi.fn();
    const gate = createOlderPageGate({
      hasMoreOlder: () => more,
      loadingOlder: () => false,
      loadOlder: () => {
        more = false;
        return Promise.resolve(false);
      },
      onFailure,
    });
    await gate.request();
    expect(onFailure).not.toHaveBeenCalled();
  });
});
