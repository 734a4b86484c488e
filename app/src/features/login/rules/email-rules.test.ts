import { describe, expect, it } from 'vitest';
import { normalizeEmail } from '@lurq/core';
import { isEmailValid } from './email-rules';

describe('e-mail rules', () => {
  it.each([
    ['spaces and capitals around a good address', '  Mia.Sun@Example.COM ', true, 'mia.sun@example.com'],
    ['plain address', 'a@b.co', true, 'a@b.co'],
    ['no dot after the @ part', 'mia@example', false, 'mia@example'],
    ['space inside', 'mia sun@example.com', false, 'mia sun@example.com'],
    ['two @', 'mia@@example.com', false, 'mia@@example.com'],
    ['empty', '   ', false, ''],
  ])('%s', (_name, typed, valid, normalized) => {
    expect(isEmailValid(typed)).toBe(valid);
    expect(normalizeEmail(typed)).toBe(normalized);
  });
});
