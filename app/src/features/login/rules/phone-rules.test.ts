import { describe, expect, it } from 'vitest';
import {
  formatPhoneForDisplay,
  isPhoneNumberValid,
  maskPhoneForDisplay,
  normalizeAreaCode,
  phoneDestination,
  sanitizePhoneInput,
} from './phone-rules';

describe('phone validity by area code', () => {
  it.each([
    ['1', '4155550123', true],
    ['1', '415555012', false],
    ['86', '13800138000', true],
    ['86', '1380013800', false],
    ['852', '91234567', true],
    ['853', '6123456', false],
    ['886', '0912345678', true],
    ['886', '912345678', true],
    ['886', '812345678', false],
    ['886', '091234567', false],
    ['44', '12345', false],
    ['44', '123456', true],
    ['44', '123456789012345', true],
    ['+44 ', '123456', true],
  ])('+%s %s → %s', (areaCode, number, valid) => {
    expect(isPhoneNumberValid(number, areaCode)).toBe(valid);
  });
});

describe('phone entry and display', () => {
  it.each([
    ['1', '4', '(4'],
    ['1', '415', '(415'],
    ['1', '4155', '(415) 5'],
    ['1', '415555', '(415) 555'],
    ['1', '4155550123', '(415) 555-0123'],
    ['886', '0912345678', '0912345678'],
    ['44', '7700900123', '7700900123'],
  ])('+%s %s shows as %s', (areaCode, digits, shown) => {
    expect(formatPhoneForDisplay(digits, areaCode)).toBe(shown);
  });

  it.each([
    ['an eleventh digit for +1', '(415) 555-01234', '1', '4155550123'],
    ['separators typed into the display', '(415) 555-0', '1', '4155550'],
    ['letters', '09a12', '886', '0912'],
    ['the +86 maximum', '138001380001', '86', '13800138000'],
  ])('%s', (_name, typed, areaCode, kept) => {
    expect(sanitizePhoneInput(typed, areaCode)).toBe(kept);
  });

  it.each([
    ['+886 with and without the trunk 0 share one destination', '0912345678', '886', '+886/912345678'],
    ['+886 short form', '912345678', '886', '+886/912345678'],
    ['an invalid number has none', '812345678', '886', null],
    ['+1', '4155550123', '1', '+1/4155550123'],
  ])('%s', (_name, number, areaCode, destination) => {
    expect(phoneDestination(number, areaCode)).toBe(destination);
  });

  it.each([
    ['4155550123', '1', '+1 415****0123'],
    ['123456', '44', '+44 123456'],
  ])('masks %s', (number, areaCode, masked) => {
    expect(maskPhoneForDisplay(number, areaCode)).toBe(masked);
  });

  it.each([
    ['+852', '852'],
    ['', '1'],
    ['abc', '1'],
  ])('area code %j normalises to %s', (typed, code) => {
    expect(normalizeAreaCode(typed)).toBe(code);
  });
});
