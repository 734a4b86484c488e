import { describe, expect, it } from 'vitest';
import { classifyUpdateFailure, formatUpdateFailureDetail } from './update-failure';

describe('classifyUpdateFailure', () => {
  it.each([
    [new Error('Access is denied. (os error 5)'), 'unknown'],
    [new Error('Permission denied (os error 13)'), 'needsAdmin'],
    ['write failed: os error 13', 'needsAdmin'],
    [new Error('Read-only file system (os error 30)'), 'readonlyLocation'],
    [new Error('Invalid cross-device link (os error 18)'), 'readonlyLocation'],
    ['rename: os error 18', 'readonlyLocation'],
    [new Error('something (os error 130)'), 'unknown'],
    [new Error('something (os error 180)'), 'unknown'],
    [new Error('Failed to move the new app into place'), 'needsAdmin'],
    [{ message: '  READ-ONLY FILE SYSTEM ' }, 'readonlyLocation'],
    [null, 'unknown'],
    [undefined, 'unknown'],
  ])('%s -> %s', (error, expected) => {
    expect(classifyUpdateFailure(error)).toBe(expected);
  });
});

describe('formatUpdateFailureDetail', () => {
  it.each([
    ['x'.repeat(300), 'x'.repeat(300)],
    ['x'.repeat(301), `${'x'.repeat(300)}…`],
    ['  padded  ', 'padded'],
    [null, ''],
    [42, '42'],
  ])('%#', (message, expected) => {
    const error = typeof message === 'string' ? new Error(message) : message;
    expect(formatUpdateFailureDetail(error)).toBe(expected);
  });
});
