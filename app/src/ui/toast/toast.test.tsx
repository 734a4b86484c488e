import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Toast } from './toast';
import { showToast, useToastStore } from './toast-store';

describe('toast', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    useToastStore.getState().reset();
    vi.useRealTimers();
  });

  it('a new toast replaces the shown one and restarts the timer', () => {
    render(<Toast />);
    act(() => showToast('first'));
    act(() => void vi.advanceTimersByTime(2000));
    act(() => showToast('second'));
    expect(screen.queryByText('first')).toBeNull();
    act(() => void vi.advanceTimersByTime(2999));
    expect(screen.getByText('second')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryByText('second')).toBeNull();
  });

  it('honours its own duration and hides at once on hide', () => {
    render(<Toast />);
    act(() => showToast('short', { durationMs: 500 }));
    act(() => void vi.advanceTimersByTime(500));
    expect(screen.queryByText('short')).toBeNull();
    act(() => showToast('gone'));
    act(() => useToastStore.getState().hide());
    expect(screen.queryByText('gone')).toBeNull();
  });

  it('only the most recently mounted host shows it, and the older one takes over when it goes', () => {
    render(
      <div data-testid="root-host">
        <Toast />
      </div>,
    );
    const sheet = render(
      <div data-testid="sheet-host">
        <Toast />
      </div>,
    );
    act(() => showToast('above the sheet'));
    expect(screen.getByTestId('sheet-host').textContent).toContain('above the sheet');
    expect(screen.getByTestId('root-host').textContent).toBe('');
    sheet.unmount();
    expect(screen.getByTestId('root-host').textContent).toContain('above the sheet');
  });

  it('an action toast hides itself and runs the action when pressed', () => {
    const onPress = vi.fn();
    render(<Toast />);
    act(() => showToast('Saved', { onPress, actionLabel: 'View' }));
    expect(screen.getByText('View ›')).toBeTruthy();
    fireEvent.click(screen.getByRole('button'));
    expect(onPress).toHaveBeenCalledTimes(1);
    expect(screen.queryByText('Saved')).toBeNull();
  });

  // A toast lies over the screen for seconds; one that does nothing must not take the presses meant for what it covers.
  const noop = (): void => undefined;
  it.each([
    ['a plain toast', 'none', {}],
    ['a success toast', 'none', { appearance: 'success' as const }],
    ['a pressable toast', 'auto', { onPress: noop }],
    ['an action toast', 'auto', { onPress: noop, actionLabel: 'View' }],
  ])('%s takes presses only when it acts on them: pointer events %s', (_name, pointerEvents, options) => {
    render(<Toast />);
    act(() => showToast('Saved', options));
    const body = screen.getByText('Saved').parentElement as HTMLElement;
    expect(body.style.pointerEvents).toBe(pointerEvents);
  });
});
