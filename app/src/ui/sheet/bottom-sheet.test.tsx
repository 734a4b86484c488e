import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BottomSheet, type SheetCloseReason } from './bottom-sheet';
import { PageModal } from '../page-modal/page-modal';
import { Toast } from '../toast/toast';
import { showToast, useToastStore } from '../toast/toast-store';

function Harness({ onClose, closeDisabled }: { onClose: (reason: SheetCloseReason) => void; closeDisabled?: boolean }) {
  const [inner, setInner] = useState(false);
  return (
    <>
      <div data-testid="page">
        <Toast />
      </div>
      <BottomSheet visible onClose={onClose} closeDisabled={closeDisabled} reducedMotion>
        <button type="button" onClick={() => setInner(true)}>
          open inner
        </button>
        <PageModal visible={inner} onRequestClose={() => setInner(false)}>
          <button type="button">inner dialog</button>
        </PageModal>
      </BottomSheet>
    </>
  );
}

const escape = (target: Element) => {
  fireEvent.keyDown(target, { key: 'Escape' });
  fireEvent.keyUp(target, { key: 'Escape' });
};

describe('bottom sheet', () => {
  afterEach(() => {
    cleanup();
    useToastStore.getState().reset();
  });

  it('shows a toast raised while it is open above itself, not on the page below', () => {
    render(<Harness onClose={vi.fn()} />);
    act(() => showToast('copied'));
    expect(screen.getByTestId('page').textContent).toBe('');
    expect(screen.getByText('copied')).toBeTruthy();
  });

  it('Escape closes its own inner dialog first, then the sheet with "system"', () => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} />);
    fireEvent.click(screen.getByText('open inner'));
    escape(screen.getByText('inner dialog'));
    expect(screen.queryByText('inner dialog')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    escape(screen.getByText('open inner'));
    expect(onClose).toHaveBeenCalledWith('system');
  });

  it.each([
    [false, ['mask']],
    [true, []],
  ])('a backdrop tap with closeDisabled %s closes with %j', (closeDisabled, calls) => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} closeDisabled={closeDisabled} />);
    fireEvent.click(screen.getByTestId('sheet-backdrop'));
    expect(onClose.mock.calls.map((call) => call[0])).toEqual(calls);
  });

  it.each([
    ['stays hidden', 'none', 1],
    ['is taken away before', 'unmount', 0],
    ['shows again before', 'reopen', 0],
  ] as const)('tells its owner it closed when it %s the moment after closing', (_name, then, calls) => {
    vi.useFakeTimers();
    try {
      const onClosed = vi.fn();
      const sheet = (visible: boolean) => (
        <BottomSheet visible={visible} onClosed={onClosed} reducedMotion>
          <p>inside</p>
        </BottomSheet>
      );
      const { rerender, unmount: remove } = render(sheet(true));
      rerender(sheet(false));
      act(() => vi.advanceTimersByTime(0));
      expect(screen.queryByText('inside')).toBeNull();
      if (then === 'unmount') remove();
      if (then === 'reopen') rerender(sheet(true));
      act(() => vi.advanceTimersByTime(1_000));
      expect(onClosed).toHaveBeenCalledTimes(calls);
    } finally {
      vi.useRealTimers();
    }
  });
});
