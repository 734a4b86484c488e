import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AlertDialog } from './alert-dialog';
import { showAlert, useAlertDialogStore } from './alert-store';
import { hasEscClaim } from '../esc/esc-claims';
import { I18nProvider } from '../i18n/i18n';

const renderDialog = () => render(<AlertDialog />, { wrapper: I18nProvider });

describe('alert dialog', () => {
  afterEach(() => {
    cleanup();
    useAlertDialogStore.getState().reset();
  });

  it('a newer alert replaces the shown one', () => {
    renderDialog();
    act(() => showAlert('First', 'one'));
    act(() => showAlert('Second', 'two'));
    expect(screen.queryByText('First')).toBeNull();
    expect(screen.getByText('Second')).toBeTruthy();
    expect(screen.getByText('two')).toBeTruthy();
  });

  it('without buttons offers OK; with an empty title the message is the heading', () => {
    renderDialog();
    act(() => showAlert('', 'Only a message'));
    expect(screen.getByRole('alertdialog').textContent).toBe('Only a messageOK');
  });

  it('a button dismisses first, then runs its action; Escape is claimed while shown', () => {
    const order: string[] = [];
    const onPress = vi.fn(() => order.push(useAlertDialogStore.getState().request ? 'still shown' : 'dismissed'));
    renderDialog();
    act(() =>
      showAlert('Title', 'Body', [
        { text: 'Later', style: 'cancel' },
        { text: 'Go', onPress },
      ]),
    );
    expect(hasEscClaim()).toBe(true);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    fireEvent.click(screen.getByText('Go'));
    expect(order).toEqual(['dismissed']);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(hasEscClaim()).toBe(false);
  });
});
