import { createKeyValueStorage, pageLocalStorage } from '@lurq/core';
import { afterEach, describe, expect, it } from 'vitest';
import { createThemedStyles, scaleStyles } from './themed-styles';
import { useColorModeStore } from '../color-mode/color-mode-store';

const storage = createKeyValueStorage(pageLocalStorage);

describe('themed styles', () => {
  afterEach(() => useColorModeStore.getState().reset());

  it('builds once per mode and follows the mode on every read', () => {
    let builds = 0;
    const styles = createThemedStyles((c) => {
      builds += 1;
      return { page: { background: c('bgApp') } };
    });
    useColorModeStore.getState().setPref('dark', storage);
    expect(styles().page.background).toBe('#0E0C16');
    useColorModeStore.getState().setPref('light', storage);
    expect(styles().page.background).toBe('#FAF9FC');
    useColorModeStore.getState().setPref('dark', storage);
    styles();
    expect(builds).toBe(2);
  });

  it('scales sizes but not colours, weights or opacity', () => {
    const scaled = scaleStyles({ t: { fontSize: 10, padding: 4, fontWeight: 700, opacity: 0.5, color: '#000' } }, 2);
    expect(scaled.t).toEqual({ fontSize: 20, padding: 8, fontWeight: 700, opacity: 0.5, color: '#000' });
  });
});
