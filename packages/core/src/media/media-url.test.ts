import { describe, expect, it } from 'vitest';
import { isAllowedMediaUrl } from './media-url.ts';

const distribution = { pageOrigin: 'lurq-app://localhost', standInOrigin: null };
const local = { pageOrigin: 'lurq-app://localhost', standInOrigin: 'http://127.0.0.1:8787' };

describe('isAllowedMediaUrl', () => {
  it.each([
    ['https://cdn.lurq.app/a.png', distribution, true],
    ['lurq-app://localhost/assets/emoji/smile.png', distribution, true],
    ['http://127.0.0.1:8787/media/a.png', distribution, false],
    ['http://127.0.0.1:8787/media/a.png', local, true],
    ['http://127.0.0.1:9999/media/a.png', local, false],
    ['http://cdn.lurq.app/a.png', local, false],
    ['https://user:pw@cdn.lurq.app/a.png', distribution, false],
    ['javascript:alert(1)', local, false],
    ['data:image/png;base64,AAAA', local, false],
    ['/relative.png', local, false],
    [42, local, false],
  ])('%s', (url, policy, allowed) => {
    expect(isAllowedMediaUrl(url, policy)).toBe(allowed);
  });
});
