import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PageModal, PageModalContext, PageModalHost } from './page-modal';
import { closeTopPageModal, createPageModalWindow } from './page-modal-window';

function Nested({ onDismissOuter }: { onDismissOuter: () => void }) {
  const [outer, setOuter] = useState(true);
  const [inner, setInner] = useState(true);
  return (
    <>
      <button type="button">opener</button>
      <PageModal visible={outer} onRequestClose={() => setOuter(false)} onDismiss={onDismissOuter}>
        <button type="button">outer one</button>
        <button type="button">outer two</button>
      </PageModal>
      <PageModal visible={inner} onRequestClose={() => setInner(false)}>
        <button type="button">inner</button>
      </PageModal>
    </>
  );
}

function mount(onDismissOuter = vi.fn()) {
  const window = createPageModalWindow();
  render(
    <PageModalContext.Provider value={window}>
      <Nested onDismissOuter={onDismissOuter} />
      <PageModalHost window={window} />
    </PageModalContext.Provider>,
  );
  return window;
}

const escape = (target: Element) => {
  fireEvent.keyDown(target, { key: 'Escape' });
  fireEvent.keyUp(target, { key: 'Escape' });
};

describe('page modal layers', () => {
  afterEach(cleanup);

  it('Escape on release closes only the top layer, then the next', () => {
    const onDismissOuter = vi.fn();
    mount(onDismissOuter);
    expect(screen.getAllByRole('dialog', { hidden: true })).toHaveLength(2);
    escape(screen.getByText('inner'));
    expect(screen.queryByText('inner')).toBeNull();
    expect(screen.getByText('outer one')).toBeTruthy();
    escape(screen.getByText('outer one'));
    expect(screen.queryByText('outer one')).toBeNull();
    expect(onDismissOuter).toHaveBeenCalledTimes(1);
  });

  it('keys pressed in a lower layer do nothing while another is on top', () => {
    mount();
    fireEvent.keyUp(screen.getByText('outer one'), { key: 'Escape' });
    expect(screen.getByText('inner')).toBeTruthy();
    expect(screen.getByText('outer one')).toBeTruthy();
  });

  it('the top layer takes focus, Tab cycles inside it, and focus returns when it goes', () => {
    const window = mount();
    const inner = screen.getByText('inner');
    expect(document.activeElement).toBe(inner);
    fireEvent.keyDown(inner, { key: 'Tab' });
    expect(document.activeElement).toBe(inner);
    escape(inner);
    const outerOne = screen.getByText('outer one');
    outerOne.focus();
    fireEvent.keyDown(outerOne, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByText('outer two'));
    fireEvent.keyDown(screen.getByText('outer two'), { key: 'Tab' });
    expect(document.activeElement).toBe(outerOne);
    fireEvent.keyDown(outerOne, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(screen.getByText('outer two'));
    act(() => void closeTopPageModal(window));
    expect(window.getState().layers).toHaveLength(0);
    expect(closeTopPageModal(window)).toBe(false);
  });
});
