import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderLoginScreen } from './login-screen-harness';

const button = (name: string) =>
  (screen.queryByLabelText(name) ?? screen.getByText(name)).closest('button') as HTMLButtonElement;
const numberField = () => screen.getByLabelText('Phone number') as HTMLInputElement;
const typeNumber = (text: string) => fireEvent.change(numberField(), { target: { value: text } });

function pickAreaCode(search: string, rowName: string) {
  fireEvent.click(button('Country or region code'));
  const picker = document.querySelector<HTMLElement>('[role="dialog"]')!;
  fireEvent.change(within(picker).getByLabelText('Search'), { target: { value: search } });
  fireEvent.click(within(picker).getByText(rowName));
}

describe('phone sign-in', { timeout: 15_000 }, () => {
  beforeEach(() => {
    vi.useFakeTimers();
    renderLoginScreen();
    fireEvent.click(button('Use a phone number instead'));
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('+1 shows ten digits as (xxx) xxx-xxxx and refuses an eleventh', () => {
    expect(button('Country or region code').textContent).toBe('+1');
    typeNumber('415555012');
    expect(button('Continue').disabled).toBe(true);
    typeNumber('(415) 555-0123');
    expect(numberField().value).toBe('(415) 555-0123');
    expect(button('Continue').disabled).toBe(false);
    typeNumber('(415) 555-01239');
    expect(numberField().value).toBe('(415) 555-0123');
  });

  it('a chosen area code cuts the number to its maximum', () => {
    typeNumber('4155550123');
    pickAreaCode('hong kong', 'Hong Kong (China)');
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(button('Country or region code').textContent).toBe('+852');
    expect(numberField().value).toBe('41555501');
  });
});
