export interface ResponseHeadersListProps {
  headers: Record<string, string>;
}

/** One row per response header, in the order the response holds them. */
export function ResponseHeadersList({ headers }: ResponseHeadersListProps) {
  return (
    <div className="vq-response-headers-scroll">
      <table className="vq-response-headers">
        <tbody>
          {Object.entries(headers).map(([name, value]) => (
            <tr key={name}>
              <th scope="row">{name}</th>
              <td>{value}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
