import { cleanup, fireEvent, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithServices, SMILE_URL } from '../../test-support/chat-test-kit';
import { MarkdownMessage } from './markdown-message';

afterEach(() => cleanup());

function showMarkdown(text: string, bubbleWidth = 300) {
  const openExternalLink = vi.fn(async () => undefined);
  const view = renderWithServices(
    <MarkdownMessage text={text} messageId="m1" textColor="#111111" bubbleWidth={bubbleWidth} />,
    { shell: { openExternalLink } },
  );
  return { ...view, openExternalLink };
}

const hrefs = (root: HTMLElement) => {
  expect(root.querySelector('a[href]')).toBeNull();
  return [...root.querySelectorAll('a')].map((a) => a.getAttribute('data-href'));
};

describe('MarkdownMessage', () => {
  it.each([
    ['[go](javascript:window.__y=1)', '[go](javascript:window.__y=1)'],
    ['[x](data:text/html,<script>1</script>) [y](file:///etc/passwd)', 'data:'],
    ['<img src=x onerror="window.__x=1"> and <b>bold</b>', '<img src=x onerror="window.__x=1">'],
    ['![a cat](https://img.test/cat.png)', 'a cat'],
  ])('draws %s without markup, scripts, foreign pictures or unsafe links', (text, shown) => {
    const { container, openExternalLink } = showMarkdown(text);
    expect(container.textContent).toContain(shown);
    expect(container.querySelector('script, b, iframe')).toBeNull();
    expect([...container.querySelectorAll('img')].filter((i) => i.getAttribute('src') !== SMILE_URL)).toEqual([]);
    expect(hrefs(container)).toEqual([]);
    for (const el of container.querySelectorAll('*')) {
      expect([...el.attributes].filter((a) => a.name.startsWith('on'))).toEqual([]);
    }
    expect(openExternalLink).not.toHaveBeenCalled();
  });

  it('keeps http(s) links and sends a press through the link check', async () => {
    const t = showMarkdown('Read [the guide](https://docs.test/a "t") or www.example.com');
    expect(hrefs(t.container)).toEqual(['https://docs.test/a', 'https://www.example.com/']);
    fireEvent.click(t.getByText('the guide'));
    await waitFor(() => expect(t.requests.filter((r) => r.path === '/api/im/link-check')).toHaveLength(1));
  });

  it('draws headings, lists, quotes, code and inline emoji', async () => {
    const { container } = showMarkdown('# Title\n\n- one [smile]\n- two\n\n> quoted\n\n```\nconst a = 1;\n```');
    expect(container.querySelector('h1')?.textContent).toBe('Title');
    expect(container.querySelectorAll('li')).toHaveLength(2);
    expect(container.querySelector('blockquote')?.textContent).toBe('quoted');
    expect(container.querySelector('pre')?.textContent).toBe('const a = 1;');
    await waitFor(() => expect(container.querySelector('li img')?.getAttribute('src')).toBe(SMILE_URL));
  });

  it('draws a bar chart with ratios 0.6 and 1.0 and a visible track', () => {
    const { container } = showMarkdown('```\nA  ███░░ 60%\nB  █████ 100%\n```');
    const bars = [...container.querySelectorAll('[data-bar-ratio]')];
    expect(bars.map((b) => b.getAttribute('data-bar-ratio'))).toEqual(['0.600', '1.000']);
    expect(container.querySelector('[data-bar-track]')?.getAttribute('data-bar-track')).toBe('visible');
    expect(container.querySelector('pre')).toBeNull();
  });

  it.each([
    [180, 'cards'],
    [700, 'columns'],
  ])('fits a table of two wide columns into a %i wide bubble as %s', (width, mode) => {
    const wide = 'x'.repeat(45);
    const { container } = showMarkdown(`| Name | Note |\n| --- | --- |\n| ${wide} | ${wide} |\n| b | c |`, width);
    expect(container.querySelector('[data-table-mode]')?.getAttribute('data-table-mode')).toBe(mode);
    expect(container.textContent).toContain('Note');
    if (mode === 'cards') expect(container.querySelector('table')).toBeNull();
  });
});
