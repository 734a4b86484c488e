import { translate } from '@lurq/core';
import { describe, expect, it } from 'vitest';
import { phoneNumberHintText } from './phone-number-hint';

describe('phone number hint', () => {
  it.each([
    ['an empty field', '', '1', null],
    ['a valid number', '4155550123', '1', null],
    [
      'an 8-prefixed +886 number',
      '812345678',
      '886',
      'Enter a mobile number: 9 digits starting with 9, or 10 digits starting with 09.',
    ],
    ['a fixed length', '1234', '852', 'Numbers for +852 have 8 digits.'],
    ['a range', '1234', '44', 'Numbers for +44 have 6 to 15 digits.'],
  ])('%s', (_name, number, areaCode, hint) => {
    expect(phoneNumberHintText((key, values) => translate('en-US', key, values), number, areaCode)).toBe(hint);
  });
});
