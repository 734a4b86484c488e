import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../../../ui/i18n/i18n';
import { ComposerMediaGrid } from './composer-media-grid';
import type { ComposerMediaItem } from './composer-media-types';

const item = (id: string): ComposerMediaItem => ({ id, kind: 'image', status: 'ready', progress: 1 });

// jsdom lays nothing out: each thumbnail gets the 64 px box it has in the row, 8 px apart
function layOutCells() {
  return vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const cells = [...document.querySelectorAll('[data-media-id]')];
    const index = cells.indexOf(this);
    const left = index < 0 ? 0 : 12 + index * 72;
    return { x: left, y: 8, left, top: 8, width: 64, height: 64, right: left + 64, bottom: 72 } as DOMRect;
  });
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// The first render loads the shared views; a machine busy with other suites needs longer.
describe('the attached media', { timeout: 20_000 }, () => {
  it.each([
    ['a render after every move', false],
    ['moves faster than renders', true],
  ])('reorders by dragging one thumbnail onto another (%s)', (_name, burst) => {
    layOutCells();
    const onReorder = vi.fn();
    render(
      <I18nProvider>
        <ComposerMediaGrid
          media={[item('a'), item('b'), item('c')]}
          onRemove={() => undefined}
          onRetry={() => undefined}
          onReorder={onReorder}
        />
      </I18nProvider>,
    );
    const list = screen.getByRole('list');
    const cell = (id: string) => list.querySelector(`[data-media-id="${id}"]`)!;
    const at = (x: number) => ({ clientX: x, clientY: 40, pointerId: 1, button: 0 });
    const moves = [164, 140, 110, 80, 44];
    fireEvent.pointerDown(cell('c'), at(188));
    if (burst) {
      // every event before React draws again
      act(() => {
        for (const x of moves) fireEvent.pointerMove(list, at(x));
        fireEvent.pointerUp(list, at(44));
      });
    } else {
      for (const x of moves) fireEvent.pointerMove(list, at(x));
      fireEvent.pointerUp(list, at(44));
    }
    expect(onReorder).toHaveBeenCalledExactlyOnceWith(['c', 'a', 'b']);
  });
});
