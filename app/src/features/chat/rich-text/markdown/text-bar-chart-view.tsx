import type { TextBarChart } from '@lurq/core/markdown';
import { color } from '../../../../ui/tokens/color';
import { fontSize } from '../../../../ui/tokens/tokens';

/** A code block that reads as a bar chart: label and value over a rounded track with the accent fill. */
export function TextBarChartView({ chart }: { chart: TextBarChart }) {
  return (
    <figure data-bar-chart="" style={{ margin: '6px 0', display: 'flex', flexDirection: 'column', gap: 6 }}>
      {chart.caption.map((line, i) => (
        <div key={`c${i}`} style={{ fontSize: fontSize.sm }}>
          {line}
        </div>
      ))}
      {chart.bars.map((bar, i) => (
        <div key={i} data-bar-ratio={bar.ratio.toFixed(3)}>
          <div style={{ display: 'flex', justifyContent: 'space-between', gap: 8, fontSize: fontSize.sm }}>
            <span>{bar.label}</span>
            <span>{bar.value}</span>
          </div>
          <div
            data-bar-track={chart.track ? 'visible' : 'hidden'}
            style={{
              height: 10,
              borderRadius: 5,
              background: chart.track ? 'rgba(127,127,127,0.2)' : 'transparent',
              overflow: 'hidden',
            }}
          >
            <div
              style={{
                width: `${bar.ratio * 100}%`,
                minWidth: 3,
                height: '100%',
                borderRadius: 5,
                background: color.accent,
              }}
            />
          </div>
        </div>
      ))}
      {chart.footer.map((line, i) => (
        <div key={`f${i}`} style={{ fontSize: fontSize.xs, opacity: 0.75 }}>
          {line}
        </div>
      ))}
    </figure>
  );
}
